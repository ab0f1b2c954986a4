#pragma once

namespace norva {

// What the drivers show around a rollback of a run.
inline constexpr const char* kRollbackRunning = "Идет откат установки...";
inline constexpr const char* kRollbackDone = "Откат установки закончен.";
// A rollback that found nothing to put back.
inline constexpr const char* kNothingToRollBack = "Откатывать было нечего: установка ничего не успела изменить.";
// Put before what is being restored.
inline constexpr const char* kRestoringEntry = "Восстанавливаю: ";
// Told before a setup rolls back a run that was cut off: the program's
// name and its directories.
inline constexpr const char* kRecoveryNotice =
    "Установка программы «%s» в %s была прервана. Программа установки вернет все, что та успела изменить, "
    "в прежнее состояние.";

} // namespace norva
