#pragma once

#include <string>

namespace norva::platform {

// Lets everyone who may read the file also run it, as desktops want of the
// launchers they are asked to trust. False when the mode cannot be changed;
// the file is then as it was.
bool MarkExecutable(const std::string& path);

// Whether the name (a link followed) is a plain file that its mode lets
// someone run: a program rather than a document.
bool IsRunnableFile(const std::string& path);

} // namespace norva::platform
