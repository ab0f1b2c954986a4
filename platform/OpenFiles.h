#pragma once

#include <cstddef>

namespace norva::platform {

// How many files this process may hold open at once; SIZE_MAX when the
// system sets no bound.
size_t OpenFileLimit();

} // namespace norva::platform
