#pragma once

namespace norva::platform {

// Whether the standard error stream goes to an interactive terminal, where a
// line can be rewritten in place.
bool StandardErrorIsTerminal();
// Whether standard input comes from an interactive terminal, where a person
// can answer a question.
bool StandardInputIsTerminal();

} // namespace norva::platform
