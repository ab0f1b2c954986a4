#pragma once

#include "config/SetupIniFile.h"

#include <string>

namespace norva {

// Where programs are installed on this system when nothing else is known:
// the machine store's "ProgramFilesDir" of
// "Software\Microsoft\Windows\CurrentVersion" (on Windows the system's own,
// in the 32-bit view: "Program Files (x86)" on 64-bit Windows) comes first.
#ifdef _WIN32
inline constexpr const char* kProgramFilesDirectory = "C:\\Program Files\\";
inline constexpr const char* kNewUserDirectory = "Users\\NewUser\\";
#else
inline constexpr const char* kProgramFilesDirectory = "/opt/";
inline constexpr const char* kNewUserDirectory = "Users/NewUser/";
#endif

// The directory proposed for the common section (user false) or for a user
// section (user true), ending with '/': the one remembered by an earlier run
// while it still exists, else the program-files directory followed by
// "DefaultCommonPath" (and "Users/NewUser/" for a user section).
std::string DefaultSectionPath(const TSetupIniFile& ini, bool user);

// Remembers an existing directory for the next run under "RegistryFolder";
// silently does nothing when that cannot be done.
void RememberSectionPath(const TSetupIniFile& ini, bool user, const std::string& path);

// The machine-store key of the remembered directories: "Software\" and the
// package's "RegistryFolder"; empty without one, when nothing is remembered.
std::string RememberedPathsKey(const std::string& registryFolder);
// The value names under it: "UserPath" (user true) and "CommonPath".
const char* SectionValueName(bool user);

std::string DefaultProgramFolder(const TSetupIniFile& ini);

// The machine's registered owner ("RegisteredOwner" of
// "Software\Microsoft\Windows NT\CurrentVersion" in the machine store), else
// the name of the person the account belongs to; empty when unknown.
std::string RegisteredOwner();

} // namespace norva
