/*
 * Returns the words after the program's name, or none when argc is below 2.
 */
#include "platform/ProgramArguments.h"

namespace norva::platform {

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

} // namespace norva::platform
