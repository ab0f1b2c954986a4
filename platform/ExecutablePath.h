#pragma once

#include <string>

namespace norva::platform {

// The full path of the running program's own executable file; empty when the
// system cannot tell.
std::string ExecutablePath();

} // namespace norva::platform
