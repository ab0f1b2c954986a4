#pragma once

#include <QIcon>
#include <QImage>

namespace norva {

// The wizard's own pictures, drawn on first use.

// The tall picture along the left edge of the Welcome page.
const QImage& WelcomePicture();
// The 32 x 32 picture at the right of the page headers.
const QImage& HeaderPicture();
// The application's icon (window, Type page header).
const QIcon& ApplicationIcon();

} // namespace norva
