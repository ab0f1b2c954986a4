/*
 * Tells whether a standard stream is a console by asking for its console mode, which fails for
 * files and pipes.
 */
#include "platform/Terminal.h"

#include "platform/win32/System.h"

namespace norva::platform {

bool StandardErrorIsTerminal()
{
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

bool StandardInputIsTerminal()
{
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

} // namespace norva::platform
