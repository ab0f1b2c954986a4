#pragma once

#include <QImage>

namespace norva {

// The 32 x 32 pictures of the small forms, drawn on first use.
// The wait form's: a calendar page with a stopwatch.
const QImage& WaitIcon();
// The confirmation form's: a red octagonal stop sign with a raised hand.
const QImage& StopIcon();

} // namespace norva
