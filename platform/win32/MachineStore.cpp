#include "platform/MachineStore.h"

namespace norva::platform {

// The system registry does not serve as the machine store yet: nothing is
// read and nothing written, which the header lets every caller survive.
std::optional<std::string> ReadMachineValue(const std::string& /*key*/, const std::string& /*name*/)
{
    return std::nullopt;
}

bool WriteMachineValue(const std::string& /*key*/, const std::string& /*name*/, const std::string& /*value*/)
{
    return false;
}

} // namespace norva::platform
