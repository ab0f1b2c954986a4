#include "platform/DirectoryClaim.h"

namespace norva::platform {

// Claims are not kept on Windows yet: every claim is granted, as the header
// allows where claims cannot be kept.
bool ClaimDirectory(const std::string& /*directory*/)
{
    return true;
}

} // namespace norva::platform
