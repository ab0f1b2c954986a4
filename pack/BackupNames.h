#pragma once

#include <string>

namespace norva::pack {

// The setup archive's names beside an installed file: the temporary name a
// new file is decoded into and the backup names a replaced one moves to.

// The path with the extension of its last name replaced; a name without one
// gets the extension appended.
std::string ChangeFileExt(const std::string& path, const std::string& extension);

// The temporary name: the extension replaced by ".~~~".
std::string TemporaryNameOf(const std::string& path);

// The backup names in the order they are tried: ".bkp" (index 0), then
// ".bk0" to ".bkF", ".bk10" and on (index n gives the counter n - 1 in
// upper-case hexadecimal).
std::string BackupCandidate(const std::string& path, unsigned index);

// Whether the name is one of the backup names of the file name, without
// regard to letter case.
bool IsBackupNameOf(const std::string& candidate, const std::string& fileName);

} // namespace norva::pack
