#include "platform/ComApartment.h"

namespace norva::platform {

// No COM here: shortcut files need no shell objects.
TComApartment::TComApartment() = default;

TComApartment::~TComApartment() = default;

} // namespace norva::platform
