#include "wizard/WizardLook.h"

#include "ui/Fonts.h"
#include "ui/SetupPalette.h"
#include "ui/Translations.h"

namespace norva {

void ApplyWizardLook()
{
    InitFonts();
    ApplySetupPalette();
    // Without the translation file the boxes keep English buttons, which is
    // no reason to refuse to install.
    InstallRussianTranslations();
}

} // namespace norva
