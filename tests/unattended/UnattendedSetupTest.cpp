/*
 * Runs the unattended setup end to end against a made-up package in the test's own directories.
 * Each test writes answer lines, passes them through Install, and then checks three things: the
 * exit value, the exact console text in output_, and the files, shortcuts and profile entries left
 * on disk. MakePackage decides what the next Install unpacks, so a test of an update installs
 * once, swaps the package and installs again over the result. The parameterized tests cover the
 * questions a run can raise, and the later ones cover failure, rollback and cancellation.
 */
#include "config/DefaultPaths.h"
#include "config/Drives.h"
#include "config/TextUtils.h"
#include "install/Recovery.h"
#include "install/RunTexts.h"
#include "install/TargetMark.h"
#include "platform/FileSystem.h"
#include "platform/Shortcuts.h"
#include "tests/install/InstallFixture.h"
#include "tests/support/TreeSnapshot.h"
#include "unattended/UnattendedSetup.h"

#include <gtest/gtest.h>
#include <sstream>

namespace norva {
namespace {

using test::IniValue;
using test::InstallFixture;
using test::PackageItem;
using test::TempDir;
namespace fs = std::filesystem;

// The last line of a successful run, newline included, since the tests compare it with ends_with
// or as part of the whole output.
constexpr const char* kInstalled = "Установка на Вашем компьютере программы «Зет» успешно проведена.\n";

class UnattendedSetupTest : public InstallFixture {
protected:
    void SetUp() override { MakePackage(); }

    // Installs from an answer file of the [Setup] lines (UTF-8 here, written
    // as the administrator's Windows-1251); the output is kept in output_.
    TUnattendedExit Install(const std::string& setupLines, const std::function<bool()>& cancel = {})
    {
        // The section header is added here, so callers pass key lines alone, each ended by CRLF.
        // Paths and names go through the same conversion.
        const TAnswers answers = ParseAnswers(Utf8ToCp1251("[Setup]\r\n" + setupLines));
        std::ostringstream out;
        TUnattendedExit exit;
        {
            // The console is gone before out is read, so even text written as late as its
            // destructor would be in output_.
            TConsole console(out, false);
            exit = InstallUnattended(answers, Ini(), Archive(), console, cancel);
        }
        output_ = out.str();
        return exit;
    }

    // The type with the test's directories and a Programs-menu folder.
    std::string Answers(TSetupType type) const
    {
        // Always names a Programs-menu folder and both directories. A test about a missing one has
        // to write its lines by hand.
        return "Type=" + std::to_string(type) + "\r\nCommonPath=" + CommonPath() + "\r\nUserPath=" + UserPath() +
               "\r\nProgramFolder=Зет Меню\r\n";
    }

    // Whether the package's archive has installed anything yet.
    bool Extracted() { return !Archive().Extracted.empty(); }

    // A common section of an earlier build, as a run of that build left it.
    void InstallEarlierCommon(const std::string& build)
    {
        std::string ini = test::kProductIni;
        // Works on the text of the ini: "6.5" turns ProgramVersion=7 into ProgramVersion=6.5,
        // while "7" leaves it as it was, giving a section of the very same build.
        ReplaceAll("ProgramVersion=7", "ProgramVersion=" + build, ini);
        MakePackage(test::ProductItems(), ini);
        // This has to run between the two MakePackage calls: the first supplies the earlier build,
        // the last puts build 7 back for the test's own run. QuestionsTest relies on Extracted()
        // being false again afterwards.
        ASSERT_EQ(Install("Type=2\r\nCommonPath=" + CommonPath() + "\r\n"), ueInstalled) << output_;
        MakePackage();
    }

    // CommonPath() and UserPath() end with a separator, so names are appended directly;
    // Applications() and Desktop() are joined with a leading slash instead.
    std::string ProfilesIni() const { return CommonPath() + TempDir::Native("Profiles/Profiles.ini"); }
    std::string WorkplaceName() const
    {
        for (const std::string& section : TIniFile(ProfilesIni()).ReadSections()) {
            if (section != "admin")
                return IniValue(ProfilesIni(), section, "Name");
        }
        return "<none>";
    }

    // Holds the last Install only; each run replaces it.
    std::string output_;
};

// The word serves three times: as the value of Accept, as the key that Prepare acts on, and as the
// test's name suffix, so it must be unique and made of characters GoogleTest allows in names.
struct QuestionCase {
    const char* word;
    TSetupType type;
    // The question's own words, as the output must show them; {drive} stands
    // for the volume of the common directory.
    const char* question;
    // What "Да" reads like: the consent of the confirmation form, or plain "Да".
    const char* yes;
};

class QuestionsTest : public UnattendedSetupTest, public testing::WithParamInterface<QuestionCase> {
protected:
    // Makes the machine ask the question of the word.
    void Prepare(const std::string& word)
    {
        // One file that is no part of the package is enough to make the common directory count as
        // occupied.
        if (word == "nonempty")
            dir_.Write("Общий раздел/чужой файл.txt", "не наш");
        // The package is build 7, so an installed 6.5 makes the run an update, 7 a restoration,
        // and 8 a replacement by something older.
        if (word == "update")
            InstallEarlierCommon("6.5");
        if (word == "same")
            InstallEarlierCommon("7");
        if (word == "older")
            InstallEarlierCommon("8");
        // Only the stated size grows, not the contents, so the run that accepts the question can
        // still finish.
        if (word == "lowspace")
            Archive().CommonSize = 1e18;  // more than any disk holds
        if (word == "reusefolder")
            fs::create_directories(TempDir::Utf8Path(Applications() + TempDir::Native("/Зет Меню")));
    }
};

// Runs setup twice on one prepared machine, first without the needed word and then with it. The
// second run meets the same question only because the refused one installed nothing.
TEST_P(QuestionsTest, WithoutItsWordTheAnswerIsNoAndNothingIsInstalled)
{
    const QuestionCase& c = GetParam();
    Prepare(c.word);
    // For questions without {drive} the replacement finds nothing and the text stays as given.
    std::string question = std::string(c.question) + " — ";
    ReplaceAll("{drive}", DrivePart(CommonPath()), question);

    // Accept is not left empty but holds a word for another question: "same" in general, and
    // "older" when "same" is the word under test. Consent to one question must not count for
    // another.
    EXPECT_EQ(Install(Answers(c.type) + "Accept=" + (c.word == std::string("same") ? "older" : "same") + "\r\n"),
              ueRefused);
    // The question has to be the first thing printed, ahead of any extraction message.
    EXPECT_TRUE(output_.starts_with("Вопрос: ")) << output_;
    EXPECT_NE(output_.find(question + "Нет (ответить «Да» позволяет слово «" + c.word + "» в ключе «Accept»)\n"),
              std::string::npos)
        << output_;
    EXPECT_FALSE(Extracted());

    EXPECT_EQ(Install(Answers(c.type) + "Accept=" + c.word + "\r\n"), ueInstalled) << output_;
    // The same question is still printed when the answer file settles it, now followed by the
    // consent instead of the refusal.
    EXPECT_NE(output_.find(question + c.yes + "\n"), std::string::npos) << output_;
    EXPECT_TRUE(output_.ends_with(kInstalled)) << output_;
    EXPECT_TRUE(Extracted());
}

// The build questions name build 7, the package's own, and not the installed 6.5 or 8. A change of
// version in the product ini has to be carried into these texts.
INSTANTIATE_TEST_SUITE_P(
    Words, QuestionsTest,
    testing::Values(
        QuestionCase{"nonempty", stFull, "Вы действительно хотите продолжить установку в указанный каталог?",
                     "Да, следует провести установку в указанный каталог."},
        QuestionCase{"update", stCommon,
                     "Вы собираетесь обновить существующие файлы файлами более свежей сборки 7?",
                     "Да, следует установить «Зет» в указанный каталог, обновив существующие файлы."},
        QuestionCase{"same", stUpdateCommon,
                     "Вы собираетесь восстановить существующие файлы файлами аналогичной сборки 7, но извлеченными "
                     "из инсталляции?",
                     "Да, следует установить «Зет» в указанный каталог, восстановив существующие файлы."},
        QuestionCase{"older", stUpdateCommon,
                     "Вы действительно хотите заменить существующие файлы файлами от более старой сборки 7?",
                     "Да, следует установить «Зет» в указанный каталог, перезаписав существующие файлы."},
        QuestionCase{"lowspace", stCommon, "Продолжить установку на устройсто «{drive}» ?",
                     "Да, там достаточно места."},
        QuestionCase{"reusefolder", stFull,
                     "Папка «Зет Меню» уже используется. Переназначить в ней ярлыки на новые пути?", "Да"}),
    [](const testing::TestParamInfo<QuestionCase>& info) { return std::string(info.param.word); });

TEST_F(UnattendedSetupTest, RefusalsOfTheChecksEndWithTheirMessage)
{
    // The directory exists but is empty, so the first case is refused for the missing section and
    // not for a missing directory.
    fs::create_directories(TempDir::Utf8Path(CommonPath()));
    const struct {
        const char* what;
        std::string answers;
        std::string message;
    } cases[] = {
        {"one more user without a common section", Answers(stAddUser),
         "Ошибка: В указанном каталоге (" + CommonPath() + ") не найдено общего раздела программы «Зет»\n"},
        {"a user section to update, none proposed", "Type=5\r\n",
         "Ошибка: Укажите, пожалуйста, папку пользовательского раздела программы «Зет».\n"},
        {"a Programs-menu folder, none proposed",
         "Type=1\r\nCommonPath=" + CommonPath() + "\r\nUserPath=" + UserPath() + "\r\n",
         "Ошибка: Вы не указали имя папки в сисемном меню «Программы».\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Install(c.answers), ueRefused);
        // Compares the whole output, so a question or a phase line before the message would fail
        // the case.
        EXPECT_EQ(output_, c.message);
        EXPECT_FALSE(Extracted());
    }
}

TEST_F(UnattendedSetupTest, AnswersReachTheRunAsThePagesWould)
{
    // An empty ProgramFolder= in the answers overrides the package's folder and means no menu
    // shortcuts, whereas a folder named nowhere is refused in the test above. In the last case the
    // skipped pages win over the answers: no shortcuts, and the registered owner as the user name.
    const struct {
        const char* what;
        std::string package;  // lines added to the package's [Common]
        std::string answers;
        bool menuFolder;
        bool desktop;
        std::string userName;
        std::string password;
    } cases[] = {
        {"the package's choices", "ProgramFolder=Зет Меню\r\n", "", true, false, RegisteredOwner(), ""},
        {"the answers' choices", "ProgramFolder=Зет Меню\r\n",
         "ProgramFolder=\r\nDesktopShortcuts=1\r\nQuickLaunchShortcuts=1\r\nUserName=Петров Пётр\r\n"
         "AdminPassword=секрет\r\n",
         false, true, "Петров Пётр", "секрет"},
        {"the package skips both pages", "SkipShortcuts=1\r\nSkipUserName=1\r\n",
         "ProgramFolder=Зет Меню\r\nDesktopShortcuts=1\r\nUserName=Петров Пётр\r\n", false, false,
         RegisteredOwner(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string ini = test::kProductIni;
        // Inserting just before [UserCmn] puts the lines at the end of [Common]. If that header
        // were missing, find would give npos and insert would throw.
        ini.insert(ini.find("[UserCmn]"), c.package);
        MakePackage(test::ProductItems(), ini);
        // Clears what the previous case left. Occupied directories or an existing menu folder
        // would raise questions, and these answers hold no Accept to settle them.
        fs::remove_all(TempDir::Utf8Path(Applications()));
        fs::remove_all(TempDir::Utf8Path(Desktop() + TempDir::Native("/Зет") + platform::kShortcutExtension));
        fs::remove_all(TempDir::Utf8Path(CommonPath()));
        fs::remove_all(TempDir::Utf8Path(UserPath()));

        ASSERT_EQ(Install("Type=1\r\nCommonPath=" + CommonPath() + "\r\nUserPath=" + UserPath() + "\r\n" + c.answers),
                  ueInstalled)
            << output_;
        // Equality shows the three phases in order and that no question or warning came up.
        EXPECT_EQ(output_, std::string("Извлечение файлов:\nСоздание карты баз данных:\nРегистрация пользователя\n") +
                               kInstalled);
        EXPECT_EQ(platform::PathExists(Applications() + TempDir::Native("/Зет Меню/Зет") + platform::kShortcutExtension), c.menuFolder);
        EXPECT_EQ(platform::PathExists(Desktop() + TempDir::Native("/Зет") + platform::kShortcutExtension), c.desktop);
        EXPECT_EQ(WorkplaceName(), c.userName);
        EXPECT_EQ(IniValue(ProfilesIni(), "admin", "Password"), c.password);
    }
}

TEST_F(UnattendedSetupTest, DirectoriesLeftOutAreTheRememberedOnes)
{
    fs::create_directories(TempDir::Utf8Path(CommonPath()));
    fs::create_directories(TempDir::Utf8Path(UserPath()));
    // The flag picks the section: false for the common one, true for the user one. Both must be
    // stored before Install, whose answers name neither directory.
    RememberSectionPath(Ini(), false, CommonPath());
    RememberSectionPath(Ini(), true, UserPath());
    ASSERT_EQ(Install("Type=1\r\nProgramFolder=Зет Меню\r\n"), ueInstalled) << output_;
    EXPECT_TRUE(platform::PathExists(CommonPath() + TempDir::Native("Data/ledger.ini")));
    EXPECT_TRUE(platform::PathExists(UserPath() + TempDir::Native("Bin/Zet.exe")));
}

// Prepares a run that fails after the extraction, over a user directory that already holds a file,
// so both undoing and keeping the changes can be seen.
class FailedRunTest : public UnattendedSetupTest {
protected:
    void SetUp() override
    {
        std::vector<PackageItem> items = test::ProductItems();
        for (PackageItem& item : items) {
            // The '#' in the key name is refused when the database map is made, by which time the
            // files are already extracted.
            if (item.name.ends_with(".~mp"))
                item.content = Utf8ToCp1251("[Норва-Софт\\Базы\\Гла#вная]\r\n\"Путь\"=string:\"x\"\r\n");
        }
        MakePackage(items);
        // Makes the user directory non-empty, which is why the tests below accept "nonempty", and
        // gives the package's own Readme.txt something to replace.
        dir_.Write("Рабочее место/Readme.txt", "прежний");
        // Taken after the old file is written and before any run, so it is the state a rollback
        // must bring back.
        before_ = test::Snapshot(UserPath());
    }

    std::map<std::string, std::string> before_;
};

TEST_F(FailedRunTest, AFailureInTheMapPhaseIsRolledBack)
{
    EXPECT_EQ(Install(Answers(stFull) + "Accept=nonempty\r\n"), ueRunFailed);
    EXPECT_TRUE(output_.ends_with("Извлечение файлов:\nСоздание карты баз данных:\n"
                                  "Ошибка: Реестр: Недопустимые символы в имени ключа 'Норва-Софт\\Базы\\Гла#вная'.\n"
                                  "Идет откат установки...\nОшибка: Откат установки закончен.\n"))
        << output_;

    // The whole run is undone: the extraction, and the log and the profiles
    // file with the folders the run made for them.
    EXPECT_FALSE(platform::PathExists(CommonPath() + TempDir::Native("Data/ledger.ini")));
    EXPECT_FALSE(platform::PathExists(CommonPath() + "Profiles"));
    // Covers names and contents alike: the old Readme.txt is back and no backup or other new file
    // remains.
    EXPECT_EQ(test::Snapshot(UserPath()), before_);
}

TEST_F(FailedRunTest, WithoutRollbackTheExtractedFilesStay)
{
    EXPECT_EQ(Install(Answers(stFull) + "Accept=nonempty\r\nRollback=0\r\n"), ueRunFailed);
    // The search is case-sensitive and looks for the lower-case word of the line that announces a
    // rollback.
    EXPECT_EQ(output_.find("откат"), std::string::npos) << output_;
    EXPECT_TRUE(platform::PathExists(CommonPath() + TempDir::Native("Data/ledger.ini")));
    EXPECT_TRUE(platform::PathExists(UserPath() + TempDir::Native("Bin/Zet.exe")));
    EXPECT_EQ(TempDir::Read(UserPath() + "Readme.txt"), "Прочти меня");
    // The replaced file survives under the .bkp name beside the new one.
    EXPECT_EQ(TempDir::Read(UserPath() + "Readme.bkp"), "прежний");
    // Kept on purpose, the run is no interrupted one for the next start.
    EXPECT_TRUE(FindInterruptedRuns("Zet").empty());
    EXPECT_FALSE(platform::PathExists(UserPath() + kMarkFileName));
}

// Another workplace's mark in the common section fails the run before it
// changes anything: its rollback has nothing to undo, and says so.
TEST_F(UnattendedSetupTest, AnotherWorkplacesMarkFailsTheRunWithNothingToRollBack)
{
    fs::create_directories(TempDir::Utf8Path(CommonPath()));
    // The message expected below repeats the computer, the user and the journal path from this
    // mark, but not the second field.
    ASSERT_TRUE(PlaceTargetMark(CommonPath(), {"ws2", "0BADF00D", "petrov", "/var/lib/norva-setup/state/journals/j"}));
    EXPECT_EQ(Install(Answers(stFull) + "Accept=nonempty\r\n"), ueRunFailed);
    EXPECT_TRUE(output_.ends_with("Ошибка: В каталоге «" + CommonPath() +
                                  "» не закончена установка с другого рабочего места: компьютер «ws2», пользователь "
                                  "«petrov», журнал «/var/lib/norva-setup/state/journals/j». Закончить или отменить ее "
                                  "может только программа установки на том компьютере.\n"
                                  "Идет откат установки...\n"
                                  "Ошибка: Откатывать было нечего: установка ничего не успела изменить.\n"))
        << output_;
    // The user directory was never there, so its absence shows the run stopped before making it.
    EXPECT_FALSE(platform::PathExists(UserPath()));
}

// An update leaves a file of the earlier build that the user changed, and
// says which.
TEST_F(UnattendedSetupTest, AnUpdateNamesTheDroppedFilesItLeftBecauseTheyChanged)
{
    std::vector<PackageItem> items = test::ProductItems();
    // Only the first package carries this file. The second MakePackage drops it, and the edit in
    // between is what keeps it on disk.
    items.push_back({"user\\Bin\\ru.lng", "перевод"});
    MakePackage(items);
    ASSERT_EQ(Install(Answers(stFull)), ueInstalled) << output_;
    dir_.Write("Рабочее место/Bin/ru.lng", "мой перевод");
    MakePackage();
    // The second run meets three questions: the directories are in use, both packages are build 7,
    // and the first run already made the menu folder.
    ASSERT_EQ(Install(Answers(stFull) + "Accept=nonempty,same,reusefolder\r\n"), ueInstalled) << output_;
    EXPECT_NE(output_.find("Предупреждение: Эти файлы прежней установки новой сборке не нужны, но после установки их "
                           "изменили, поэтому они оставлены: " + UserPath() + TempDir::Native("Bin/ru.lng") + "\n"),
              std::string::npos)
        << output_;
    EXPECT_EQ(TempDir::Read(UserPath() + TempDir::Native("Bin/ru.lng")), "мой перевод");
}

TEST_F(UnattendedSetupTest, AnInterruptDuringTheExtractionCancelsAndRollsBack)
{
    dir_.Write("Рабочее место/Readme.txt", "прежний");
    int asked = 0;
    // Answers true on the third call alone, so the run must act on that single reply; later calls
    // get false again.
    EXPECT_EQ(Install(Answers(stFull) + "Accept=nonempty\r\n", [&asked] { return ++asked == 3; }), ueRunFailed);
    // The error directly follows the extraction heading, so the map phase was never reached.
    EXPECT_NE(output_.find(std::string("Извлечение файлов:\nОшибка: ") + kCancelledByUser + "\n"), std::string::npos)
        << output_;
    EXPECT_TRUE(output_.ends_with("Ошибка: Откат установки закончен.\n")) << output_;
    EXPECT_FALSE(platform::PathExists(UserPath() + TempDir::Native("Bin/Zet.exe")));
    EXPECT_EQ(TempDir::Read(UserPath() + "Readme.txt"), "прежний");
}

} // namespace
} // namespace norva
