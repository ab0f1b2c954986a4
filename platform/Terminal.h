#pragma once

namespace norva::platform {

// Whether the standard error stream goes to an interactive terminal, where a
// line can be rewritten in place.
bool StandardErrorIsTerminal();

} // namespace norva::platform
