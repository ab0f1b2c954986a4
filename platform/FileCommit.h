#pragma once

#include "platform/File.h"

#include <string>

namespace norva::platform {

// Building blocks for replacing a file so that a crash at any moment leaves
// either the old or the new contents under its name.

// Forces the file's data to the disk.
bool SyncFile(File& file);
// Makes the names in the folder that holds the path reach the disk: a file
// made or renamed there survives a power loss only after this. False when the
// folder could not be synchronised.
bool SyncFolderOf(const std::string& path);
// Renames, replacing a file that has the target name, in one step. On
// Windows also a file that is open, as long as its handles let others
// delete it (this layer's handles do).
bool ReplaceFile(const std::string& from, const std::string& to);
// Swaps what the two names stand for (files, folders or links), in one step:
// nobody ever sees either name missing. False, with nothing changed, when
// either is missing or the file system cannot swap names; always on
// Windows, which has no such call.
bool ExchangePaths(const std::string& first, const std::string& second);
// Gives an existing file a second name; fails when the name is taken or the
// file system has no such links.
bool LinkFile(const std::string& existing, const std::string& newName);
// Gives the new file the old one's permission bits, owner and group, so that a
// replacement keeps them. False when any of them could not be kept (another
// owner's file may be given away by a privileged process only).
bool CopyOwnerAndMode(const File& from, File& to);
// True while the open file is the one that the path names.
bool IsSameFile(const File& file, const std::string& path);

} // namespace norva::platform
