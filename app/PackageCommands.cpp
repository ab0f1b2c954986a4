#include "app/PackageCommands.h"

#include "config/PathUtils.h"
#include "pack/LzmaErrors.h"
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
// Where 65319 names an entry without a name: by its place in the package.
constexpr const char* kNamelessEntry = "без имени (№ %1 в комплекте)";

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

// The damaged entry as the box names it: by its stored name.
QString DamagedEntry(const TSetupDat& archive, const TLZMAFileInfo* entry)
{
    if (entry == nullptr)
        return {};
    if (!entry->Name.empty())
        return QString::fromStdString(entry->Name);
    return QString::fromUtf8(kNamelessEntry).arg(archive.FileMap().IndexOf(*entry) + 1);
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
    WithEntryProgress(archive, "Проверяю ", [&] {
        // Data that no longer decodes is a damaged entry as much as data
        // whose checksum differs; the test stopped at it (failed).
        try {
            sound = archive.TestFiles(failed);
        } catch (const ECompressDataError&) {
            sound = false;
        }
    });
    if (sound)
        ShowMessage(TBoxKind::Information, QString::fromUtf8(kPackageSound));
    else
        ShowMessage(TBoxKind::Error, QString::fromUtf8(kPackageDamaged).arg(DamagedEntry(archive, failed)));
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
