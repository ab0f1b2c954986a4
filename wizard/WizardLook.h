#pragma once

namespace norva {

// The fonts, colours and Russian standard buttons the wizard is drawn with.
// Call once, after the application object exists and before the first window.
void ApplyWizardLook();

} // namespace norva
