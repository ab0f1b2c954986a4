#include "platform/Process.h"

namespace norva::platform {

// Programs are not started on Windows yet.
bool StartDetachedProgram(const std::string& /*path*/)
{
    return false;
}

} // namespace norva::platform
