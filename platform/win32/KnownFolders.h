#pragma once

#include "platform/win32/System.h"

#include <knownfolders.h>
#include <shlobj.h>
#include <string>

namespace norva::platform::win32 {

// A folder of the current user as the shell knows it (SHGetKnownFolderPath),
// without a trailing separator; empty when the shell has none.
std::string KnownFolder(const KNOWNFOLDERID& id);

} // namespace norva::platform::win32
