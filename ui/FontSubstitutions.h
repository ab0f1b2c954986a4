#pragma once

#include <span>

namespace norva {

struct TFontSubstitution {
    const char* Requested;
    const char* Installed;
};

// The faces that stand for each family the forms and controls ask for on
// this system, for the families it does not draw under their own name.
// Constant data; any thread.
std::span<const TFontSubstitution> FontSubstitutions();

} // namespace norva
