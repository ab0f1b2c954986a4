#include "platform/OpenFiles.h"

#include <cstdint>

namespace norva::platform {

size_t OpenFileLimit()
{
    // Handles are bound only by the memory of the system.
    return SIZE_MAX;
}

} // namespace norva::platform
