#pragma once

#include <string>
#include <vector>

namespace norva {

enum class TCommandKind {
    None,            // start the wizard
    Help,            // -?
    Test,            // -t
    Extract,         // -x <path>, then the wizard
    ExtractAndExit,  // -e <path>, no window
    Unattended,      // -s <answers>, no window
};

struct TCommand {
    TCommandKind Kind = TCommandKind::None;
    std::string Target;
};

// Only the first argument can be an option: at least two characters long,
// beginning with '-' or '/', its second character (in any letter case)
// selecting the option. The second argument is the target directory of the
// options that take one, or the answer file of -s. Anything else selects no option.
TCommand ParseCommandLine(const std::vector<std::string>& arguments);

} // namespace norva
