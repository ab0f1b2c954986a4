#pragma once

#include <QImage>

namespace norva {

// The tip panel's built-in 32 x 32 pictures: a lit yellow light bulb for an
// enabled panel and a grey one for a disabled panel. Drawn on first use and
// kept for the life of the process.
const QImage& TipBulb(bool enabled);

} // namespace norva
