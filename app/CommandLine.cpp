/*
 * Turns the arguments into one command: the second character of the first argument picks the kind,
 * and the next argument becomes the target of the kinds that take one.
 */
#include "app/CommandLine.h"

#include <cctype>

namespace norva {

TCommand ParseCommandLine(const std::vector<std::string>& arguments)
{
    TCommand command;
    if (arguments.empty())
        return command;
    const std::string& option = arguments[0];
    if (option.size() < 2 || (option[0] != '-' && option[0] != '/'))
        return command;
    const std::string target = arguments.size() > 1 ? arguments[1] : std::string();
    // The cast keeps tolower defined for bytes above 127, which a signed char would pass as
    // negative.
    switch (std::tolower(static_cast<unsigned char>(option[1]))) {
    case '?': command.Kind = TCommandKind::Help; break;
    case 't': command.Kind = TCommandKind::Test; break;
    case 'x': command = {TCommandKind::Extract, target}; break;
    case 'e': command = {TCommandKind::ExtractAndExit, target}; break;
    case 's': command = {TCommandKind::Unattended, target}; break;
    default: break;
    }
    return command;
}

} // namespace norva
