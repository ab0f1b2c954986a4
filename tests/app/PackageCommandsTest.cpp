/*
 * Runs ShowCommandLineHelp, TestPackage and UnpackPackage on small packages built in a temporary
 * directory, and checks the message boxes and unpacked files that result. A BoxHand has to exist
 * before a command that shows a box; its Take afterwards hands over the boxes for comparison.
 * After testing or unpacking, the wait form must be gone and the archive's OnProgress empty again,
 * on failure as well as on success.
 */
#include "app/PackageCommands.h"
#include "pack/SetupDat.h"
#include "tests/pack/PackBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/wizard/BoxHand.h"
#include "ui/WaitForm.h"

#include <QtTest>
#include <memory>

using namespace norva;
using test::BoxHand;
using test::TempDir;

namespace {

// A package of two files; the second one's stored checksum is wrong when
// damaged is set, although its stream decodes.
std::unique_ptr<TSetupDat> OpenPackage(const TempDir& dir, bool damaged = false)
{
    test::PackEntry second("user\\Bin\\run.txt", "program");
    if (damaged)
        second.crc = 0x12345678;
    // The two names differ so that a sound and a damaged package can lie in one directory, as
    // testTellsWhetherThePackageIsSound needs.
    const std::string path = dir / (damaged ? "damaged.dat" : "sound.dat");
    test::WriteFile(path, test::BuildPack(2, false, {{"common\\Data\\base.txt", "common data"}, second}));
    return std::make_unique<TSetupDat>(path);
}

} // namespace

// QtTest finds its test functions through the meta-object, so a new test runs only if it is
// declared as a private slot.
class PackageCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void helpListsTheOptions()
    {
        BoxHand hand;
        ShowCommandLineHelp();
        const auto boxes = hand.Take();
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].icon, QMessageBox::Information);
        // Nine lines: the heading, an empty line, five lines starting with the one for -t, another
        // empty line and the one for -?. A new option changes this count.
        QCOMPARE(boxes[0].text.split(QLatin1Char('\n')).size(), 9);
        QVERIFY(boxes[0].text.startsWith(
            QStringLiteral("Программа установки понимает следующие параметры командной строки:\n\n  -t: ")));
        QVERIFY(boxes[0].text.endsWith(QStringLiteral("\n\n  -?: показать это окно.")));
    }

    void testTellsWhetherThePackageIsSound()
    {
        TempDir dir;
        BoxHand hand;
        // This package is a temporary that is gone after the statement; the damaged one stays in a
        // variable because its OnProgress is looked at later.
        TestPackage(*OpenPackage(dir));
        auto damaged = OpenPackage(dir, true);
        TestPackage(*damaged);
        const auto boxes = hand.Take();
        QCOMPARE(boxes.size(), size_t(2));
        QCOMPARE(boxes[0].text, QStringLiteral("Комлект установки проверен. Ошибок не обнаружено."));
        QCOMPARE(boxes[0].icon, QMessageBox::Information);
        QCOMPARE(boxes[1].text,
                 QStringLiteral("Комлект установки поврежден. Тестирование прервано на файле user\\Bin\\run.txt"));
        QCOMPARE(boxes[1].icon, QMessageBox::Critical);
        QVERIFY(!CurrentWaitForm());
        QVERIFY(!damaged->OnProgress);
    }

    // The box names the entry at which the test stopped, whatever stopped it:
    // a name that extraction refuses, or data that no longer decodes.
    void damagedPackagesNameTheEntryTheTestStoppedAt()
    {
        test::PackEntry cut("user\\Bin\\run.txt", "program");
        // The entry claims 1048576 bytes while its stream yields the 7 of "program".
        cut.size = 1 << 20;  // more than the stream holds
        const struct {
            const char* what;
            std::vector<test::PackEntry> entries;
            bool solid;
            // What the message must end with. An entry without a name is given by its place,
            // counted from 1, so the second of two is № 2. In the folder case common\data collides
            // with common\Data, names that differ only in letter case.
            const char* named;
        } cases[] = {
            {"a name that climbs out", {{"common\\base.txt", "data"}, {"user\\..\\..\\evil.txt", "evil"}}, false,
             "user\\..\\..\\evil.txt"},
            {"a name left empty", {{"common\\base.txt", "data"}, {"", "nameless"}}, false,
             "без имени (№ 2 в комплекте)"},
            {"a file where a folder is", {{"common\\Data", "", true}, {"common\\data", "file"}}, true,
             "common\\data"},
            {"a solid stream cut short", {{"common\\base.txt", "data"}, cut}, true, "user\\Bin\\run.txt"},
            {"an entry's stream cut short", {{"common\\base.txt", "data"}, cut}, false, "user\\Bin\\run.txt"},
        };
        for (const auto& c : cases) {
            // A fresh directory per case, since each pack is written under the same name.
            TempDir dir;
            test::WriteFile(dir / "p.dat", test::BuildPack(2, c.solid, c.entries));
            TSetupDat archive(dir / "p.dat");
            BoxHand hand;
            TestPackage(archive);
            const auto boxes = hand.Take();
            QCOMPARE(boxes.size(), size_t(1));
            QCOMPARE(boxes[0].icon, QMessageBox::Critical);
            QCOMPARE(boxes[0].text, QStringLiteral("Комлект установки поврежден. Тестирование прервано на файле ") +
                                        QString::fromUtf8(c.named));
            QVERIFY2(!CurrentWaitForm(), c.what);
            QVERIFY2(!archive.OnProgress, c.what);
        }
    }

    void unpackMakesTheTargetAndLeavesNoWaitFormBehind()
    {
        TempDir dir;
        auto archive = OpenPackage(dir);
        // Neither out nor deeper exists yet, so both levels have to be made. The backslashes in
        // the entry's name become folders below them.
        UnpackPackage(*archive, dir / "out/deeper");
        QCOMPARE(TempDir::Read(dir / "out/deeper/user/Bin/run.txt"), std::string("program"));
        QVERIFY(!CurrentWaitForm());
        QVERIFY(!archive->OnProgress);

        // An empty target does nothing; one that cannot be made fails in the extraction.
        UnpackPackage(*archive, "");
        // No directory can be created under /proc, even by root, so the failure does not depend on
        // the account that runs the test.
        bool raised = false;
        try {
            UnpackPackage(*archive, "/proc/no/such/place");
        } catch (const std::exception&) {
            raised = true;
        }
        // The checks that follow matter most here: an exception has left UnpackPackage, and the
        // form and the handler must be cleared on that path too.
        QVERIFY(raised);
        QVERIFY(!CurrentWaitForm());
        QVERIFY(!archive->OnProgress);
    }
};

// Supplies main and the application object. The moc include after it is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(PackageCommandsTest)
#include "PackageCommandsTest.moc"
