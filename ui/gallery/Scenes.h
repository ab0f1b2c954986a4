#pragma once

#include "GalleryShots.h"

namespace norva::gallery {

// Labels, panels, shading, progress bars, combo boxes, check boxes, hints, edits.
void ShootControls(TShots& shots);
// The wait form, the confirmation form and the folder dialog.
void ShootForms(TShots& shots);

} // namespace norva::gallery
