#include "platform/Display.h"

namespace norva::platform {

// A program started in the user's session always has its desktop; no
// variable names it.
bool DisplayPresent()
{
    return true;
}

} // namespace norva::platform
