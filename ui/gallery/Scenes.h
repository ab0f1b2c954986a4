#pragma once

#include "GalleryShots.h"

namespace norva::gallery {

// Labels, panels, shading, progress bars, combo boxes, check boxes, hints, edits.
void ShootControls(TShots& shots);
// The wait form, the confirmation form, the folder dialog and the message boxes.
void ShootForms(TShots& shots);

} // namespace norva::gallery
