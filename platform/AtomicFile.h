#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace norva::platform {

// The fresh files below are named after the path with ".~" and six letters
// or digits, so that what a writer cut off at the wrong moment leaves behind
// can be told from other files (LeftoverFreshFiles).

// Replaces the whole contents of a file: the bytes go to a fresh file beside
// it, reach the disk, and only then take the file's name. A failure (missing
// folder, full disk, read-only file) answers false and leaves the old file as
// it was. A read-only file (no owner write bit) is refused even where the
// caller's privileges would allow the replacement, as the attribute means.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);

// Makes a new file that holds the bytes, replacing nothing: they go to a
// fresh file beside it and reach the disk before the file takes the name, so
// a full disk or a crash never leaves an empty or cut file under it.
// NameTaken when something (a dangling link too) has the name already.
enum class Created { Done, NameTaken, Failed };
Created CreateFileContents(const std::string& path, std::string_view bytes);

// Makes the path hold a copy of the source file: its bytes, permission bits
// and modification time go to a fresh file beside the path, reach the disk,
// and the fresh file then takes the name, replacing whatever had it (a link
// is replaced, never written through). A source that is no plain file (a
// link is followed) fails. False on any failure; the path keeps what it had.
bool ReplaceWithCopyOf(const std::string& path, const std::string& source);

// The fresh files beside the path that writers left, cut off before the
// file took its name: full paths, none when the folder cannot be listed.
// Requires: no writer of the path is at work (the caller holds what keeps
// them out), since a writer's fresh file looks the same.
std::vector<std::string> LeftoverFreshFiles(const std::string& path);

// Adds the bytes at the end of an existing file, all or nothing: a failed
// write cuts the file back to its old length. Refuses a read-only or missing
// file like the replacement above, and a link, a file with other names (a
// hard link) or anything but a plain file under the name.
bool AppendFileContents(const std::string& path, std::string_view bytes);

} // namespace norva::platform
