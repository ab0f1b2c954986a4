#include "wizard/WizardLook.h"

#include "ui/Accessibility.h"
#include "ui/ButtonLook.h"
#include "ui/Fonts.h"
#include "ui/SetupPalette.h"
#include "ui/Translations.h"

namespace norva {

void ApplyWizardLook()
{
    InitFonts();
    ApplySetupPalette();
    ApplyButtonLook();
    InstallKitAccessibility();
    // Without the translation file the boxes keep English buttons, which is
    // no reason to refuse to install.
    InstallRussianTranslations();
}

} // namespace norva
