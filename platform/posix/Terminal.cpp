/*
 * Asks the system afresh whether a standard stream is a terminal; closed or piped ones give false.
 */
#include "platform/Terminal.h"

#include <unistd.h>

namespace norva::platform {

bool StandardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

bool StandardInputIsTerminal()
{
    return ::isatty(STDIN_FILENO) == 1;
}

} // namespace norva::platform
