#pragma once

#include <string>

namespace norva::platform {

// The private folder where the processes of one user meet: lock files of shared
// blocks and message endpoints. NORVA_RUNTIME_DIR overrides it, so that tests and
// parallel installations stay apart. Empty when no such folder can be made.
std::string RuntimeDirectory();

// The prefix of system-wide names (shared memory segments). NORVA_SHM_PREFIX
// overrides it; on POSIX the default carries the user id, so that users do
// not collide; on Windows it is the session's namespace ("Local\"), where
// the product family's programs name the same blocks.
std::string SharedNamePrefix();

} // namespace norva::platform
