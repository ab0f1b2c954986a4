#pragma once

namespace norva {

// Loads Qt's own Russian texts ("qtbase_ru" from Qt's translations folder),
// so that the standard buttons of message boxes and dialogs read "OK", "Да",
// "Нет", "Отмена". Call once, after the application object exists. False
// when the file is not installed (on Debian it comes with
// qt6-translations-l10n); the buttons then keep their English texts.
bool InstallRussianTranslations();

} // namespace norva
