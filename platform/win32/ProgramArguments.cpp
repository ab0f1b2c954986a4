/*
 * Builds the argument list as UTF-8 from the process's wide command line and ignores the narrow
 * argv, whose code page may lack some characters.
 */
#include "platform/ProgramArguments.h"

#include "platform/win32/System.h"
#include "platform/win32/Wide.h"

#include <shellapi.h>

namespace norva::platform {

std::vector<std::string> ProgramArguments(int /*argc*/, char** /*argv*/)
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    if (wide == nullptr)
        return arguments;
    // Index 0 is the program's own name.
    for (int i = 1; i < count; ++i)
        arguments.push_back(win32::Narrow(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

} // namespace norva::platform
