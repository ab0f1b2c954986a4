#pragma once

namespace norva {

// The fonts, colours, button look and Russian standard buttons the wizard is
// drawn with, and the kit's controls made known to screen readers.
// Call once, after the application object exists and before the first window.
void ApplyWizardLook();

} // namespace norva
