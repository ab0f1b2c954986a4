#pragma once

#include <QPalette>

namespace norva {

// The setup program's colours: a classic grey button face, dark enough for
// the markup's raised and sunken relief (a lightened copy of the face) to
// stand out, with grey text, disabled texts and the selection readable on it
// (a contrast ratio of at least 4.5:1). The kit's system colours (clBtnFace,
// clGrayText, ...) are read from this palette through the usual roles.
QPalette SetupPalette();

// Makes SetupPalette the application palette. Call once, after the
// application object exists and before the first window is made: controls
// keep the colours they resolve when they set their own palettes.
void ApplySetupPalette();

} // namespace norva
