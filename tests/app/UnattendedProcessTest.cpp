#include "app/DisplayGuard.h"
#include "config/SetupPackage.h"
#include "tests/app/NoDisplay.h"
#include "tests/app/RunProgram.h"
#include "tests/install/InstallFixture.h"
#include "tests/support/Noise.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>
#include <optional>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace norva {
namespace {

using test::RunProgram;
using test::TempDir;
namespace fs = std::filesystem;

// The setup program beside a package, started as its own process on a
// machine without a display.
class UnattendedProcessTest : public test::InstallFixture {
protected:
    void SetUp() override
    {
        MakePackage();
        archive_.reset();  // the program opens the pack itself, exclusively
        fs::copy_file(NORVA_SETUP_EXE, setup_);
    }

    // Runs setup -s with an answer file of these lines; the error output is
    // kept in errors_.
    int Run(const std::string& setupLines)
    {
        const std::string answers = dir_.Write("answers.ini", Utf8ToCp1251("[Setup]\r\n" + setupLines));
        const int exitCode = RunProgram(setup_, {"-s", answers}, {}, std::chrono::minutes(1), dir_ / "errors.txt");
        errors_ = TempDir::Read(dir_ / "errors.txt");
        return exitCode;
    }

    const test::NoDisplay noDisplay_;
    const std::string setup_ = dir_ / "package/setup";
    std::string errors_;
};

TEST_F(UnattendedProcessTest, InstallsWithoutADisplay)
{
    ASSERT_EQ(Run("Type=1\r\nCommonPath=" + CommonPath() + "\r\nUserPath=" + UserPath() +
                  "\r\nProgramFolder=Зет Меню\r\nDesktopShortcuts=1\r\n"),
              0)
        << errors_;
    EXPECT_EQ(errors_, "Извлечение файлов:\nСоздание карты баз данных:\nРегистрация пользователя\n"
                       "Установка на Вашем компьютере программы «Зет» успешно проведена.\n");
    EXPECT_TRUE(fs::exists(UserPath() + "Bin/Zet.exe"));
    EXPECT_TRUE(fs::exists(CommonPath() + "Profiles/Profiles.map"));
    EXPECT_TRUE(fs::exists(Applications() + "/Зет Меню/Зет.desktop"));
    EXPECT_TRUE(fs::exists(Desktop() + "/Зет.desktop"));
}

TEST_F(UnattendedProcessTest, ExitCodesTellWhatWentWrong)
{
    EXPECT_EQ(Run("Type=9\r\n"), 3);
    EXPECT_EQ(errors_, "Ошибка: Недопустимое значение ключа «Type»: «9». Допустимо: 1, 2, 3, 4 или 5.\n");
    EXPECT_EQ(RunProgram(setup_, {"/S"}, {}, std::chrono::minutes(1), dir_ / "errors.txt"), 3);
    EXPECT_EQ(RunProgram(setup_, {"-s", dir_ / "none.ini"}, {}, std::chrono::minutes(1), dir_ / "errors.txt"), 3);
    EXPECT_EQ(TempDir::Read(dir_ / "errors.txt"), "Ошибка: Файл ответов «" + (dir_ / "none.ini") + "» не найден.\n");

    fs::create_directories(CommonPath());
    EXPECT_EQ(Run("Type=3\r\nCommonPath=" + CommonPath() + "\r\nUserPath=" + UserPath() + "\r\n"), 2);
    EXPECT_EQ(errors_,
              "Ошибка: В указанном каталоге (" + CommonPath() + ") не найдено общего раздела программы «Зет»\n");

    // Nobody waits for a package still on its way: a missing one is an error.
    fs::remove(dir_ / "package/_setup.dat");
    EXPECT_EQ(Run("Type=2\r\nCommonPath=" + CommonPath() + "\r\n"), 1);
    EXPECT_EQ(errors_, std::string("Ошибка: ") + kPackageMissing + "\n");
}

// A damaged package fails the run, and the message names the entry at which
// the extraction stopped.
TEST_F(UnattendedProcessTest, ADamagedPackageNamesTheEntryTheRunStoppedAt)
{
    std::vector<test::PackEntry> entries = test::PackEntries(test::ProductItems());
    const auto ledger = std::find_if(entries.begin(), entries.end(),
                                     [](const test::PackEntry& e) { return e.name == "common\\Data\\ledger.ini"; });
    ASSERT_NE(ledger, entries.end());
    ledger->size = 1 << 20;  // more than the stream holds
    for (const bool solid : {false, true}) {
        SCOPED_TRACE(solid ? "solid" : "per-entry");
        fs::remove_all(CommonPath());
        fs::remove_all(UserPath());
        test::WriteFile(dir_ / "package/_setup.dat", test::BuildPack(2, solid, entries));
        EXPECT_EQ(Run("Type=1\r\nCommonPath=" + CommonPath() + "\r\nUserPath=" + UserPath() +
                      "\r\nProgramFolder=Зет Меню\r\n"),
                  1);
        EXPECT_NE(errors_.find("Ошибка: common\\Data\\ledger.ini: lzma: Compressed data is corrupted ("),
                  std::string::npos)
            << errors_;
        EXPECT_FALSE(fs::exists(CommonPath() + "Data/ledger.ini"));
    }
}

// The console has no progress page to show where the extraction stopped: a
// decoder's failure, which names no file, gets the entry in front.
TEST_F(UnattendedProcessTest, ADamagedPackNamesTheEntry)
{
    MakePackage({{"common\\", ""}, {"user\\", ""}, {"user\\Bin\\", ""}, {"user\\Bin\\big.bin", test::Noise(100000, 7)}});
    archive_.reset();
    std::string pack = TempDir::Read(dir_ / "package/_setup.dat");
    for (size_t i = 60; i < 76; ++i)
        pack[i] = static_cast<char>(~pack[i]);
    dir_.Write("package/_setup.dat", pack);
    EXPECT_EQ(Run("Type=1\r\nCommonPath=" + CommonPath() + "\r\nUserPath=" + UserPath() +
                  "\r\nProgramFolder=Зет\r\nRollback=0\r\n"),
              1);
    EXPECT_NE(errors_.find("Ошибка: user\\Bin\\big.bin: lzma: "), std::string::npos) << errors_;
}

// The package held by another setup (here the test's own open archive, as a
// wizard holds it) is no damaged package: -s and -e say that another setup
// runs from it and leave the target alone.
TEST_F(UnattendedProcessTest, APackageInUseIsToldApartFromOneThatCannotBeRead)
{
    archive_ = std::make_unique<TSetupDat>(dir_ / "package/_setup.dat");
    const std::string inUse = std::string(kPackageInUse) + "\n";
    EXPECT_EQ(Run("Type=2\r\nCommonPath=" + CommonPath() + "\r\n"), 1);
    EXPECT_EQ(errors_, "Ошибка: " + inUse);
    EXPECT_FALSE(fs::exists(CommonPath()));
    EXPECT_EQ(RunProgram(setup_, {"-e", dir_ / "out"}, {}, std::chrono::minutes(1), dir_ / "errors.txt"), 1);
    EXPECT_EQ(TempDir::Read(dir_ / "errors.txt"), "Ошибка: " + inUse);
    EXPECT_FALSE(fs::exists(dir_ / "out"));

    archive_.reset();
    EXPECT_EQ(RunProgram(setup_, {"-e", dir_ / "out"}, {}, std::chrono::minutes(1), dir_ / "errors.txt"), 0);
    EXPECT_EQ(TempDir::Read(dir_ / "errors.txt"), "");
    // A pack that cannot be read at all is told as such.
    fs::permissions(dir_ / "package/_setup.dat", fs::perms::none);
    if (::access((dir_ / "package/_setup.dat").c_str(), R_OK) != 0) {
        EXPECT_EQ(RunProgram(setup_, {"-e", dir_ / "out2"}, {}, std::chrono::minutes(1), dir_ / "errors.txt"), 1);
        EXPECT_EQ(TempDir::Read(dir_ / "errors.txt"), "Ошибка: Не могу открыть файл " + (dir_ / "package/_setup.dat") + "\n");
        EXPECT_EQ(Run("Type=2\r\nCommonPath=" + CommonPath() + "\r\n"), 1);
        EXPECT_EQ(errors_, "Ошибка: Не могу открыть файл " + (dir_ / "package/_setup.dat") + "\n");
    }
}

// Every mode that needs a window says so at once without a display, and
// which modes do not; it tests and unpacks nothing. (-e and -s run without
// one: see above.)
TEST_F(UnattendedProcessTest, ModesThatNeedAWindowSayItWithoutADisplay)
{
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        const char* display;  // DISPLAY for the run; null: unset
    } cases[] = {
        {"the wizard", {}, nullptr},
        {"-t", {"-t"}, nullptr},
        {"-?", {"-?"}, nullptr},
        {"-x", {"-x", dir_ / "unpacked"}, nullptr},
        {"an unknown option", {"/u"}, nullptr},
        {"a display nobody serves", {"-x", dir_ / "unpacked"}, ":987"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.display)
            ::setenv("DISPLAY", c.display, 1);
        EXPECT_EQ(RunProgram(setup_, c.arguments, {}, std::chrono::seconds(30), dir_ / "errors.txt"), 1);
        ::unsetenv("DISPLAY");
        const std::string errors = TempDir::Read(dir_ / "errors.txt");
        EXPECT_NE(errors.find(kNoDisplay), std::string::npos) << errors;
        EXPECT_EQ(errors.find("platform plugin"), std::string::npos) << errors;
        EXPECT_FALSE(fs::exists(dir_ / "unpacked"));
    }
}

// A setup killed in the middle of its run (SIGKILL, which nothing sees):
// the next `setup -s` tells on standard error that it rolls that run back
// before its first check, and then installs.
TEST_F(UnattendedProcessTest, TheNextStartRollsBackARunThatWasKilled)
{
    MakePackage({{"common\\Data\\bulk.bin", test::Noise(3000000, 5)}, {"user\\Bin\\Zet.exe", test::kProgramImage}});
    archive_.reset();
    const std::string lines =
        "Type=1\r\nCommonPath=" + CommonPath() + "\r\nUserPath=" + UserPath() + "\r\nProgramFolder=Зет Меню\r\n";
    const std::string answers = dir_.Write("answers.ini", Utf8ToCp1251("[Setup]\r\n" + lines));
    const pid_t first = ::fork();
    if (first == 0) {
        ::dup2(::open("/dev/null", O_WRONLY), STDERR_FILENO);
        ::execl(setup_.c_str(), setup_.c_str(), "-s", answers.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Once the run has marked the user section it is under way.
    int status = 0;
    for (int waited = 0; !fs::exists(UserPath() + "_setup.mark") && waited < 60000; ++waited) {
        ASSERT_EQ(::waitpid(first, &status, WNOHANG), 0) << "the run ended before it marked its section";
        ::usleep(1000);
    }
    ::kill(first, SIGKILL);
    ::waitpid(first, &status, 0);
    bool cutOff = false;
    for (const auto& entry : fs::directory_iterator(dir_ / "state/journals")) {
        const std::string journal = TempDir::Read(entry.path() / "journal");
        cutOff = cutOff || journal.find("\tinstalled\n") == std::string::npos;
    }

    ASSERT_EQ(Run(lines + "Accept=same,nonempty\r\n"), 0) << errors_;
    const std::string notice = "Сообщение: Установка программы «Зет» в «" + CommonPath() + "» и «" + UserPath() +
                               "» была прервана. Программа установки вернет все, что та успела изменить, в прежнее "
                               "состояние.\nСообщение: Откат установки закончен.\n";
    EXPECT_EQ(errors_.starts_with(notice), cutOff) << errors_;
    EXPECT_TRUE(errors_.ends_with("Установка на Вашем компьютере программы «Зет» успешно проведена.\n")) << errors_;
}

// A FIFO under the configuration's name would wait for a writer forever and
// /dev/zero would never end: either reads as an empty configuration, which
// names no Programs-menu folder.
TEST_F(UnattendedProcessTest, AConfigurationThatIsNoPlainFileEndsTheRunAtOnce)
{
    const std::string ini = dir_ / "package/_setup.ini";
    const std::function<void()> plant[] = {
        [&] { ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0); },
        [&] { fs::create_symlink("/dev/zero", ini); },
    };
    for (const auto& planted : plant) {
        fs::remove(ini);
        planted();
        EXPECT_EQ(Run("Type=1\r\nCommonPath=" + CommonPath() + "\r\nUserPath=" + UserPath() + "\r\n"), 2);
        EXPECT_EQ(errors_, "Ошибка: Вы не указали имя папки в сисемном меню «Программы».\n");
    }
}

} // namespace
} // namespace norva
