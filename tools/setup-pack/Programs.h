#pragma once

#include <string>

namespace norva::setuppack {

// What a program file is, told by its first bytes, never by its name.
enum class ProgramKind { None, Linux, Windows };
// An ELF image is a Linux program, a PE image ("MZ" and the "PE" header it
// points to) a Windows one; anything else, or a file that cannot be read, none.
ProgramKind KindOfProgram(const std::string& path);
// "setup" for a Linux setup program, "setup.exe" for a Windows one.
std::string SetupFileName(ProgramKind kind);
const char* KindName(ProgramKind kind);

// The file of that name beside the running setup-pack.
std::string BesideThisProgram(const std::string& name);

// Copies the program to target, a name that must be free, without its
// debugging information, through the objcopy of the program's own kind
// ("objcopy" for Linux, "x86_64-w64-mingw32-objcopy" for Windows), and lets
// everyone who may read it run it. Raises norva::Exception naming the tool
// when it cannot be run or fails; target may then be left for the caller to
// remove.
void CopyStripped(const std::string& program, ProgramKind kind, const std::string& target);

} // namespace norva::setuppack
