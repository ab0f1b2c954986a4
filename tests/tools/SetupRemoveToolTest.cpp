// The remover as its user runs it: from its place in the user section or
// with the section given, with the exit codes a script relies on.
#include "install/InstallRun.h"
#include "install/Removal.h"
#include "tests/app/RunProgram.h"
#include "tests/install/InstallFixture.h"
#include "tests/support/Unchangeable.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace norva {
namespace {

using test::RunProgram;
using test::TempDir;
namespace fs = std::filesystem;

class SetupRemoveToolTest : public test::InstallFixture {
protected:
    void SetUp() override
    {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            ::unsetenv(name);
        MakePackage();
        // The setup that installed it has ended, and with it its claims.
        const pid_t setup = ::fork();
        if (setup == 0) {
            TInstallRun run(plan_, observer_, Archive(), Ini());
            ::_exit(run.Execute() == TRunState::Finished ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(setup, &status, 0), setup);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    // Runs the remover with the arguments, its input not a terminal;
    // answers its exit code and keeps its error output.
    int Remove(const std::vector<std::string>& arguments, const std::string& program = SETUP_REMOVE_TOOL)
    {
        const int code = RunProgram(program, arguments, {}, std::chrono::minutes(1), dir_ / "errors.txt");
        errors_ = TempDir::Read(dir_ / "errors.txt");
        return code;
    }

    const TInstallPlan plan_ = Plan(stFull);
    std::string errors_;
};

TEST_F(SetupRemoveToolTest, QuietFromItsOwnPlaceItRemovesTheInstallationItLiesIn)
{
    // A copy of the user's own below the section.
    const std::string remover = UserPath() + "Сервис/setup-remove";
    fs::create_directories(UserPath() + "Сервис");
    fs::copy_file(SETUP_REMOVE_TOOL, remover);
    EXPECT_EQ(Remove({"--quiet"}, remover), 0) << errors_;
    EXPECT_EQ(errors_, "Вопрос: Удалить программу «Зет» из каталога «" + UserPath() + "»? — Да\n"
                       "Сообщение: Программа «Зет» удалена из каталога «" + UserPath() + "».\n");
    EXPECT_FALSE(fs::exists(UserPath() + "Bin"));
    EXPECT_FALSE(fs::exists(CommonPath()));
    EXPECT_TRUE(fs::exists(remover));
}

TEST_F(SetupRemoveToolTest, ExitCodesTellWhatHappened)
{
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        int exitCode;
        std::string errors;
    } refusals[] = {
        {"nobody to confirm it", {UserPath()}, 2,
         "Ошибка: Удаление не подтверждено: нет ни экрана, ни терминала. Удалить без вопроса позволяет ключ "
         "--quiet.\n"},
        {"an unknown option", {"--all", UserPath()}, 2,
         "setup-remove [--quiet] [--keep-common] [--remove-common] [каталог пользовательского раздела]\n"},
        {"both common options", {"--quiet", "--keep-common", "--remove-common", UserPath()}, 2,
         "setup-remove [--quiet] [--keep-common] [--remove-common] [каталог пользовательского раздела]\n"},
        {"nothing installed there", {"--quiet", CommonPath()}, 2,
         "Ошибка: В каталоге «" + dir_ / "Общий раздел" + "» не найдено установленной программы.\n"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Remove(c.arguments), c.exitCode);
        EXPECT_EQ(errors_, c.errors);
        EXPECT_TRUE(fs::exists(UserPath() + "Bin/Zet.exe"));
    }

    {
        const test::Unchangeable locked(UserPath() + "Bin");
        if (!locked.Active())
            GTEST_SKIP() << "this file system cannot lock a folder";
        EXPECT_EQ(Remove({"--quiet", UserPath()}), 1);
        EXPECT_NE(errors_.find("Удалить не удалось:"), std::string::npos) << errors_;
    }
    EXPECT_EQ(Remove({"--quiet", UserPath()}), 0) << errors_;
    EXPECT_FALSE(fs::exists(UserPath()));
}

} // namespace
} // namespace norva
