#pragma once

#include <string>

namespace norva::platform {

// Claims a directory for this process until the process ends, so that no
// other process works in it meanwhile. Processes of this user on this machine
// that claim the same directory (by its canonical path) are refused; the
// system lets the claim go when the process ends, however it ends. True when
// the claim is this process's, also when it was already; false when another
// process holds it. Where claims cannot be kept (no private runtime
// directory, a lock file that cannot be made), every claim is granted, as
// before claims existed. POSIX keeps a record lock on a file of the runtime
// directory, Windows a named mutex of the session (letter case ignored, as
// the file system ignores it). Threads: any.
bool ClaimDirectory(const std::string& directory);

} // namespace norva::platform
