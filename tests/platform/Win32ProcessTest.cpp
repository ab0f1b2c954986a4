// Programs started on Windows: the product after the wizard by its file
// alone, whatever its path holds, and a program run and waited for with its
// arguments exactly as given (no shell, no second reading of quotes).
#include "platform/Process.h"
#include "platform/win32/System.h"
#include "tests/support/Environment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace norva::platform {
namespace {

using test::TempDir;

std::string Probe()
{
    return PROCESS_PROBE;
}

// A copy of the probe at the name, with what it writes going to out.
std::string ProbeAt(const TempDir& dir, const std::string& name, const std::string& out)
{
    const std::string program = dir / name;
    std::filesystem::create_directories(TempDir::Utf8Path(program).parent_path());
    std::filesystem::copy_file(Probe(), TempDir::Utf8Path(program));
    test::SetEnvironment("NORVA_PROBE_OUT", out);
    return program;
}

// Waits a little for the file that a started program writes.
std::string WrittenSoon(const std::string& path)
{
    for (int i = 0; i < 500; ++i) {
        if (std::filesystem::exists(TempDir::Utf8Path(path)))
            return TempDir::Read(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "nothing was written";
}

std::string CurrentFolder()
{
    wchar_t folder[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, folder);
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, folder, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(size - 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, folder, -1, text.data(), size, nullptr, nullptr);
    return text;
}

TEST(Win32Process, TheProductStartsAsItsFileAloneWhateverItsPathHolds)
{
    // A path with blanks must never start "C:\Program" or the like: the
    // decoy at the name's first word is never run.
    TempDir dir;
    const std::string decoyOut = dir / "decoy.txt";
    for (const char* name : {"Зет Бухгалтерия\\zetbuh.exe", "semi;colon & amp\\zet.exe", "$(x) %PATH%\\zet.exe"}) {
        SCOPED_TRACE(name);
        const std::string out = dir / "started.txt";
        std::filesystem::remove(TempDir::Utf8Path(out));
        const std::string program = ProbeAt(dir, name, out);
        const std::string firstWord = program.substr(0, program.find(' '));
        if (firstWord != program && !std::filesystem::exists(TempDir::Utf8Path(firstWord + ".exe")))
            std::filesystem::copy_file(Probe(), TempDir::Utf8Path(firstWord + ".exe"));
        ASSERT_TRUE(StartDetachedProgram(program));
        // No arguments, and the setup's own current folder.
        EXPECT_EQ(WrittenSoon(out), CurrentFolder());
    }
    test::UnsetEnvironment("NORVA_PROBE_OUT");
    EXPECT_FALSE(StartDetachedProgram(dir / "missing.exe"));
    EXPECT_FALSE(StartDetachedProgram(dir.Write("readme.txt", "no program")));
    EXPECT_FALSE(StartDetachedProgram(""));
}

TEST(Win32Process, RunProgramPassesEveryArgumentAsGivenAndAnswersTheExitCode)
{
    TempDir dir;
    const std::string out = dir / "arguments.txt";
    const std::string program = ProbeAt(dir, "Программа с пробелом\\probe.exe", out);
    const std::vector<std::string> arguments = {"7", "a b", "", "\"quoted\"", "back\\slash\\", "tail\\\\",
                                                "\\\"mixed\\\\\"", "$(x) & y | z", "Зет"};
    EXPECT_EQ(RunProgram(program, arguments), 7);
    std::string expected;
    for (const std::string& argument : arguments)
        expected += "[" + argument + "]\n";
    EXPECT_EQ(TempDir::Read(out), expected + CurrentFolder());

    const struct {
        const char* what;
        std::string program;
        std::vector<std::string> arguments;
        std::optional<int> exitCode;
    } cases[] = {
        {"no arguments", program, {}, 0},
        {"an exit code", program, {"3"}, 3},
        {"an end by an exception", program, {"crash"}, std::nullopt},
        {"a missing program", dir / "missing.exe", {}, std::nullopt},
        {"a name looked up in PATH", "probe", {"5"}, 5},
        {"a missing name in PATH", "no-such-program-here", {}, std::nullopt},
    };
    // The variables are set in the system's code page, which may lack Cyrillic.
    ProbeAt(dir, "on path\\probe.exe", out);
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    test::SetEnvironment("PATH", (dir / "on path") + ";" + path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunProgram(c.program, c.arguments), c.exitCode);
    }
    test::SetEnvironment("PATH", path);
    test::UnsetEnvironment("NORVA_PROBE_OUT");
}

} // namespace
} // namespace norva::platform
