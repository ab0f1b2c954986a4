#pragma once

#include <string>

namespace norva {

// Paths in memory use the native separator '/'. A directory handed between
// callers ends with a separator or is empty.

// Appends '/' to a non-empty path that does not end with one.
std::string AddBackslash(const std::string& path);
// Removes every trailing '/'.
std::string StripBackslashes(const std::string& path);
bool DirExists(const std::string& path);
// Creates the directory and every missing parent. The root "/" and names
// without a separator shorter than three characters count as present, so a
// bare relative name of three or more characters fails (it has no parent).
bool ForceDirs(const std::string& path);
// True when the directory holds nothing, hidden entries included; a directory
// that cannot be listed counts as empty.
bool IsDirEmpty(const std::string& directory);
// Probes by creating and writing a file without a name, which nothing can
// leave behind (a setup killed during the check would otherwise leave its
// probe in the target, and the next run would find the folder not empty);
// where the file system makes no such files, by creating, writing and
// deleting a fresh "tst%d.tmp" file.
bool CanWriteDir(const std::string& directory);
// Free bytes for this user on the volume that holds the path, or would hold it
// once created; -1 when they cannot be obtained.
double DiskFreeBytes(const std::string& path);

} // namespace norva
