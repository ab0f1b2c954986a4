#pragma once

#include "config/SetupIniFile.h"
#include "platform/Errors.h"

#include <string>

namespace norva {

// 65313
inline constexpr const char* kPackageMissing = "Ошибка извлечения инсталляционного образа устанавливаемой программы.";
// "_setup.dat" is held by another setup started from this package (its
// wizard, -t, -x, -e or -s): the package is sound, only in use.
inline constexpr const char* kPackageInUse =
    "Из этого установочного комплекта уже запущена другая программа установки. Дождитесь, пожалуйста, окончания ее "
    "работы.";

class EPackageInUse : public Exception {
public:
    using Exception::Exception;
};

inline constexpr const char* kSetupIniName = "_setup.ini";
inline constexpr const char* kSetupDatName = "_setup.dat";
inline constexpr const char* kReadMeName = "_setup.txt";

// The setup package always lies beside the program's own executable.
std::string PackageDirectory();
// A file of the package: the directory above followed by the name.
std::string PackageFileName(const std::string& name);
// The same for a file the package cannot do without; raises kPackageMissing
// when it is not there.
std::string RequiredPackageFile(const std::string& name);

// Both required files are in place ("_setup.dat" is looked for first).
bool PackagePresent();
// The read-me's full path; the file itself is optional.
std::string ReadMeFileName();

// The process-wide package configuration, opened on first use; raises
// kPackageMissing when "_setup.ini" is not there.
TSetupIniFile& GetSetupIni();
// Frees the configuration at program end, after the archive.
void ReleaseSetupIni();

} // namespace norva
