#pragma once

#include <string>
#include <vector>

namespace norva {

// What the installation run shows while it works: phase labels above the
// progress bar and step texts below it.
inline constexpr const char* kPhaseExtraction = "Извлечение файлов:";
inline constexpr const char* kPhaseDatabaseMap = "Создание карты баз данных:";
inline constexpr const char* kPhaseUserRegistration = "Регистрация пользователя";

inline constexpr const char* kStepProfilesFile = "Создаю (если нет) Profiles\\Profiles.ini";
inline constexpr const char* kStepDatabaseMap = "Создаю Profiles\\Profiles.map";
inline constexpr const char* kStepUserEntry = "Записываю в Profiles\\Profiles.ini";
inline constexpr const char* kStepCmnFile = "Записываю .cmn-файл...";
inline constexpr const char* kStepUserRegistry = "Записываю в Profiles.pvx...";
inline constexpr const char* kStepShortcuts = "Создаю ярлыки...";

// The current entry during the extraction: its stored name and percentage.
inline constexpr const char* kExtractingEntry = "Извлекаю %s: %d%%";
// The failure of a run whose directory another setup is installing into.
inline constexpr const char* kTargetBusy =
    "В каталог «%s» сейчас идет установка из другой программы установки. Дождитесь, пожалуйста, ее окончания.";
// An update's files that the new build no longer carries but that changed
// after they were installed, so they stay: one path per line follows.
inline constexpr const char* kChangedFilesKept =
    "Эти файлы прежней установки новой сборке не нужны, но после установки их изменили, поэтому они оставлены:";
// kChangedFilesKept with the files, each on a line of its own.
inline std::string ChangedFilesKeptText(const std::vector<std::string>& files)
{
    std::string text = kChangedFilesKept;
    for (const std::string& file : files)
        text += "\r" + file;
    return text;
}
// The failure of a run that the user cancelled.
inline constexpr const char* kCancelledByUser = "Установка прервана пользователем";

} // namespace norva
