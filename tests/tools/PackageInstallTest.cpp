// A package made by setup-pack package installs with the real setup program,
// and the next build's package is recognised as an update.

#include "tests/support/TempDir.h"
#include "tests/tools/PackageSource.h"
#include "tests/tools/ToolProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace norva {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

class PackageInstallTest : public testing::Test {
protected:
    PackageInstallTest()
    {
        fs::create_directories(dir_ / "home/Desktop");
        fs::create_directories(dir_ / "runtime");
        fs::permissions(dir_ / "runtime", fs::perms::owner_all);
        // The machine, the desktop and the registry's shared names are the test's own.
        machine_.variables = {{"HOME", dir_ / "home"},
                              {"XDG_DATA_HOME", dir_ / "home/.local/share"},
                              {"XDG_CONFIG_HOME", dir_ / "home/.config"},
                              {"XDG_RUNTIME_DIR", dir_ / "runtime"},
                              {"NORVA_RUNTIME_DIR", dir_ / "runtime"},
                              {"NORVA_SHM_PREFIX", "/norva-package-test-" + std::to_string(::getpid()) + "-"},
                              {"NORVA_MACHINE_STORE", dir_ / "store"},
                              {"NORVA_STATE_DIR", dir_ / "state"},
                              {"DISPLAY", ""},
                              {"WAYLAND_DISPLAY", ""}};
    }

    // The package of the build, its main program stamped with it.
    std::string Package(const std::string& version, const std::string& program)
    {
        const std::string src = "src-" + version;
        test::MakePackageSource(dir_, src, version, program);
        const std::string out = dir_ / ("package-" + version);
        const test::ToolResult made =
            test::RunTool(dir_, SETUP_PACK_TOOL, {"package", dir_ / src, out, "--setup", SETUP_PROGRAM, "--strict"});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return out;
    }

    // setup -s from the package with an answer file of these lines.
    test::ToolResult Install(const std::string& package, const std::string& lines)
    {
        const std::string answers = dir_.Write("answers.ini", "[Setup]\r\n" + lines);
        return test::RunTool(dir_, package + "/setup", {"-s", answers}, machine_);
    }

    std::string CommonPath() const { return dir_ / "machine/common/"; }
    std::string UserPath() const { return dir_ / "machine/user/"; }

    TempDir dir_;
    test::ToolEnvironment machine_;
};

TEST_F(PackageInstallTest, TheNextBuildIsRecognisedAsAnUpdate)
{
    const std::string older = Package("1.9.0", STAMPED_1_9_0);
    const std::string newer = Package("1.10.0", STAMPED_1_10_0);
    const test::ToolResult installed =
        Install(older, "Type=1\r\nCommonPath=" + CommonPath() + "\r\nUserPath=" + UserPath() + "\r\n");
    ASSERT_EQ(installed.exitCode, 0) << installed.err;
    EXPECT_TRUE(fs::exists(UserPath() + "Bin/zet"));
    EXPECT_TRUE(fs::exists(CommonPath() + "Profiles/Profiles.map"));

    // Newer builds need no question about builds, so no answer to one; the
    // Programs-menu folder of the first installation is there to be reused.
    const std::string common = "CommonPath=" + CommonPath() + "\r\n";
    const std::string user = "UserPath=" + UserPath() + "\r\nAccept=reusefolder\r\n";
    for (const auto& [type, path] : {std::pair{"5", user}, {"4", common}}) {
        SCOPED_TRACE(std::string("type ") + type);
        const test::ToolResult updated = Install(newer, std::string("Type=") + type + "\r\n" + path);
        EXPECT_EQ(updated.exitCode, 0) << updated.err;
        EXPECT_EQ(updated.err.find("сборк"), std::string::npos) << updated.err;
    }
    EXPECT_TRUE(TempDir::Read(UserPath() + "Bin/zet") == TempDir::Read(STAMPED_1_10_0)) << "the newer program";

    // Back to the older build asks first, and nobody answered yes.
    for (const auto& [type, path] : {std::pair{"5", user}, {"4", common}}) {
        SCOPED_TRACE(std::string("type ") + type);
        const test::ToolResult downgraded = Install(older, std::string("Type=") + type + "\r\n" + path);
        EXPECT_EQ(downgraded.exitCode, 2) << downgraded.err;
        EXPECT_NE(downgraded.err.find("более старой сборки"), std::string::npos) << downgraded.err;
    }
}

} // namespace
} // namespace norva
