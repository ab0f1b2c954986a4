#include "app/PackageCommands.h"

#include "config/PathUtils.h"
#include "pack/LzmaProgress.h"
#include "pack/SetupDat.h"
#include "platform/FileSystem.h"
#include "ui/WaitForm.h"
#include "wizard/MessageBoxes.h"

#include <QCoreApplication>

namespace norva {

namespace {

// 65320
constexpr const char* kHelp =
    "Программа установки понимает следующие параметры командной строки:\r"
    "\r"
    "  -t: тестировать установочный комплект при запуске;\r"
    "\r"
    "  -x <path>: распаковать установочный комплект при запуске в каталог <path> и продолжить установку;\r"
    "\r"
    "  -e <path>: для пакетного режима; распаковать установочный комплект в каталог <path> и завершиться. Если при "
    "распаковке были ошибки, вернуть 1, иначе 0;\r"
    "\r"
    "  -?: показать это окно.";
constexpr const char* kPackageSound = "Комлект установки проверен. Ошибок не обнаружено.";
// 65319
constexpr const char* kPackageDamaged = "Комлект установки поврежден. Тестирование прервано на файле %1";

// Runs work on the archive with the wait form naming each entry.
template <typename Work>
void WithEntryProgress(TSetupDat& archive, const char* text, Work work)
{
    const TWaitFormScope wait(text);
    const TLzmaProgress progress([](const TMarkup& line) {
        SetWaitText(line);
        QCoreApplication::processEvents();
    });
    // The handler goes before the wait form, also when the work raises.
    struct ProgressSlot {
        TSetupDat& archive;
        ~ProgressSlot() { archive.OnProgress = nullptr; }
    } slot{archive};
    archive.OnProgress = progress.Handler();
    SetWaitText(text);
    work();
}

} // namespace

void ShowCommandLineHelp()
{
    ShowMessage(TBoxKind::Information, QString::fromUtf8(kHelp));
}

void TestPackage(TSetupDat& archive)
{
    const TLZMAFileInfo* failed = nullptr;
    bool sound = false;
    WithEntryProgress(archive, "Проверяю ", [&] { sound = archive.TestFiles(failed); });
    if (sound)
        ShowMessage(TBoxKind::Information, QString::fromUtf8(kPackageSound));
    else
        ShowMessage(TBoxKind::Error, QString::fromUtf8(kPackageDamaged)
                                         .arg(failed ? QString::fromStdString(failed->Name) : QString()));
}

void UnpackPackage(TSetupDat& archive, const std::string& target)
{
    if (target.empty())
        return;
    const std::string directory = platform::FullPath(target);
    // A target that cannot be made shows itself as the extraction's own error.
    if (!DirExists(directory))
        ForceDirs(directory);
    WithEntryProgress(archive, "Извлекаю ", [&] { archive.ExtractFiles(directory, "*.*", true); });
}

} // namespace norva
