/*
 * Tells what kind of program a file is from its header, and copies programs without their
 * debugging information through an external objcopy. The kind steers the rest: it chooses the
 * setup's file name, the wording of messages and the objcopy to run. Reading a header never throws
 * but answers None, while a failed copy raises an exception.
 */
#include "tools/setup-pack/Programs.h"

#include "platform/Errors.h"
#include "platform/ExecutablePath.h"
#include "platform/File.h"
#include "platform/FileMode.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/Process.h"

#include <cstring>

namespace norva::setuppack {

namespace {

constexpr size_t kDosHeaderSize = 64;
constexpr size_t kPeOffsetAt = 0x3C;

uint32_t Little32(const unsigned char* at)
{
    // Lowest byte first: 80 00 00 00 (hex) gives 128. The top byte is widened to unsigned before
    // the shift, as a value from 0x80 up would not fit a signed int.
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// The objcopy that knows the program's kind: the system's own for its own
// programs, the MinGW-w64 one for Windows programs on Linux. On Windows the
// MinGW-w64 binutils' objcopy (in PATH) takes Windows programs; a Linux
// setup program is for a package made on Linux.
#ifdef _WIN32
const char* ObjcopyFor(ProgramKind)
{
    return "objcopy";
}
constexpr const char* kObjcopyHint = "put the objcopy of MinGW-w64's binutils in PATH";
#else
const char* ObjcopyFor(ProgramKind kind)
{
    return kind == ProgramKind::Windows ? "x86_64-w64-mingw32-objcopy" : "objcopy";
}
#endif

} // namespace

ProgramKind KindOfProgram(const std::string& path)
{
    platform::File file = platform::File::Open(path, platform::OpenMode::Read);
    unsigned char header[kDosHeaderSize] = {};
    if (!file.IsOpen() || !file.IsRegular())
        return ProgramKind::None;
    const int64_t read = file.Read(header, sizeof header);
    // Four bytes settle an ELF file, so this comes before the length test for the DOS header.
    if (read >= 4 && std::memcmp(header, "\x7F" "ELF", 4) == 0)
        return ProgramKind::Linux;
    // The PE offset fills bytes 60 to 63, so a shorter file cannot hold it.
    if (read < static_cast<int64_t>(kDosHeaderSize) || header[0] != 'M' || header[1] != 'Z')
        return ProgramKind::None;
    unsigned char signature[4] = {};
    // "MZ" alone also begins plain DOS programs; only the signature at the offset makes it a
    // Windows one.
    if (!file.Seek(Little32(header + kPeOffsetAt)) || file.Read(signature, sizeof signature) != 4 ||
        std::memcmp(signature, "PE\0\0", 4) != 0)
        return ProgramKind::None;
    return ProgramKind::Windows;
}

std::string SetupFileName(ProgramKind kind)
{
    return kind == ProgramKind::Windows ? "setup.exe" : "setup";
}

const char* KindName(ProgramKind kind)
{
    switch (kind) {
    case ProgramKind::Linux: return "a Linux program";
    case ProgramKind::Windows: return "a Windows program";
    case ProgramKind::None: break;
    }
    return "no program";
}

std::string BesideThisProgram(const std::string& name)
{
    const std::string self = platform::ExecutablePath();
    // The separator is kept: "/opt/np/setup-pack" gives "/opt/np/" and the name. Without one, npos
    // + 1 is 0 and the bare name is left.
    return self.substr(0, self.find_last_of(platform::kPathSeparator) + 1) + name;
}

void CopyStripped(const std::string& program, ProgramKind kind, const std::string& target)
{
    const char* objcopy = ObjcopyFor(kind);
    // Absolute names, so that neither can be taken for an option.
    const std::optional<int> exit = platform::RunProgram(
        objcopy, {"--strip-debug", platform::FullPath(program), platform::FullPath(target)});
#ifdef _WIN32
    if (!exit)
        throw Exception(Format("%s could not be run to strip %s (%s)", objcopy, program.c_str(), kObjcopyHint));
#else
    if (!exit)
        throw Exception(Format("%s could not be run to strip %s (install binutils%s)", objcopy, program.c_str(),
                               kind == ProgramKind::Windows ? "-mingw-w64-x86-64" : ""));
#endif
    // Reached only when the tool ran, since an empty result has thrown above; its exit code is
    // then safe to read.
    if (*exit != 0)
        throw Exception(Format("%s failed (exit code %d) to strip %s", objcopy, *exit, program.c_str()));
    platform::File copy = platform::File::Open(target, platform::OpenMode::Read);
    if (!copy.IsOpen() || !copy.MarkExecutable())
        throw Exception(Format("Cannot make %s executable", target.c_str()));
}

} // namespace norva::setuppack
