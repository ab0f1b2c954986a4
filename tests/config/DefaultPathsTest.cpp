/*
 * Checks which folders and names the setup proposes. A proposal for a section is the directory
 * remembered in the machine store if it still exists, and otherwise a path built from the
 * program-files folder and the configuration. The fixture points the store at a temporary folder
 * through an environment variable, so values written by one test reach neither the machine nor the
 * next test. RememberSectionPath and DefaultSectionPath meet in that store, under a key named by
 * the RegistryFolder of the configuration.
 */
#include "config/DefaultPaths.h"
#include "platform/MachineStore.h"
#include "tests/support/Environment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <cstdlib>

namespace norva {
namespace {

using test::TempDir;

class DefaultPathsTest : public testing::Test {
protected:
    // Has to be set before a test body calls the functions under test, as they find the store
    // through this variable.
    void SetUp() override { test::SetEnvironment("NORVA_MACHINE_STORE", (dir_ / "store")); }
    void TearDown() override { test::UnsetEnvironment("NORVA_MACHINE_STORE"); }

    // The given lines go under [Common], and the file keeps the same name at every call.
    TSetupIniFile Ini(const std::string& common) const { return TSetupIniFile(dir_.Write("_setup.ini", "[Common]\n" + common)); }

    TempDir dir_;
};

TEST_F(DefaultPathsTest, ProposalsWithoutRememberedDirectories)
{
    // Backslashes in DefaultCommonPath become the separators of the platform, and one at the end
    // is not doubled: "Zet\" gives "/opt/Zet/". An empty configuration leaves the program-files
    // folder itself. The user path is the common one with Users/NewUser/ added.
    struct Case {
        const char* common;
        const char* commonPath;
        const char* userPath;
    } cases[] = {
#ifdef _WIN32
        {"DefaultCommonPath=NorvaSoft\\Zet\nRegistryFolder=NorvaSoft\\Zet\n", "C:\\Program Files\\NorvaSoft\\Zet\\",
         "C:\\Program Files\\NorvaSoft\\Zet\\Users\\NewUser\\"},
        {"DefaultCommonPath=Zet\\\n", "C:\\Program Files\\Zet\\", "C:\\Program Files\\Zet\\Users\\NewUser\\"},
        {"", "C:\\Program Files\\", "C:\\Program Files\\Users\\NewUser\\"},
#else
        {"DefaultCommonPath=NorvaSoft\\Zet\nRegistryFolder=NorvaSoft\\Zet\n", "/opt/NorvaSoft/Zet/",
         "/opt/NorvaSoft/Zet/Users/NewUser/"},
        {"DefaultCommonPath=Zet\\\n", "/opt/Zet/", "/opt/Zet/Users/NewUser/"},
        {"", "/opt/", "/opt/Users/NewUser/"},
#endif
    };
    for (const Case& c : cases) {
        const TSetupIniFile ini = Ini(c.common);
        EXPECT_EQ(DefaultSectionPath(ini, false), c.commonPath) << c.common;
        EXPECT_EQ(DefaultSectionPath(ini, true), c.userPath) << c.common;
    }
}

TEST_F(DefaultPathsTest, RememberedDirectoryIsProposedWhileItExists)
{
    const TSetupIniFile ini = Ini("DefaultCommonPath=Zet\nRegistryFolder=NorvaSoft\\Zet\n");
    // The .keep files are written only so that the two directories exist; a directory that is
    // missing would not be remembered.
    const std::string common = dir_.Write("common/.keep", "");
    const std::string user = dir_.Write("user/.keep", "");
    RememberSectionPath(ini, false, dir_ / "common/");
    // Passed without a separator at the end, yet proposed with one below.
    RememberSectionPath(ini, true, dir_ / "user");
    EXPECT_EQ(platform::ReadMachineValue("Software\\NorvaSoft\\Zet", "CommonPath"), dir_ / "common/");
    EXPECT_EQ(DefaultSectionPath(ini, false), dir_ / "common/");
    EXPECT_EQ(DefaultSectionPath(ini, true), dir_ / "user/");

    std::filesystem::remove_all(dir_ / "user");
    // The fall-back starts from the program-files folder and not from the remembered common
    // directory, which still exists at this point.
    EXPECT_EQ(DefaultSectionPath(ini, true), std::string(kProgramFilesDirectory) + TempDir::Native("Zet/") + kNewUserDirectory);
}

// The system's program-files folder (on Windows the 32-bit programs' one)
// and registered owner come from the machine store where it holds them.
TEST_F(DefaultPathsTest, ProgramFilesAndOwnerComeFromTheStore)
{
    const char* windows = "Software\\Microsoft\\Windows\\CurrentVersion";
    const char* windowsNt = "Software\\Microsoft\\Windows NT\\CurrentVersion";
    const TSetupIniFile ini = Ini("DefaultCommonPath=Zet\n");
    // Taken while the store holds no owner, so it is the fall-back that has to return once the
    // stored value is empty.
    const std::string account = RegisteredOwner();
    // Has no separator at the end, so the proposal has to add one before "Zet".
    const std::string programs = dir_ / "Программы (x86)";
    ASSERT_TRUE(platform::WriteMachineValue(windows, "ProgramFilesDir", programs));
    ASSERT_TRUE(platform::WriteMachineValue(windowsNt, "RegisteredOwner", "Иванов Иван"));
    EXPECT_EQ(DefaultSectionPath(ini, false), programs + TempDir::Native("/Zet/"));
    EXPECT_EQ(DefaultSectionPath(ini, true), programs + TempDir::Native("/Zet/") + kNewUserDirectory);
    EXPECT_EQ(RegisteredOwner(), "Иванов Иван");
    // Empty values would make a relative proposal and a nameless user: the
    // fall-backs stay.
    ASSERT_TRUE(platform::WriteMachineValue(windows, "ProgramFilesDir", ""));
    ASSERT_TRUE(platform::WriteMachineValue(windowsNt, "RegisteredOwner", ""));
    EXPECT_EQ(DefaultSectionPath(ini, false), std::string(kProgramFilesDirectory) + TempDir::Native("Zet/"));
    EXPECT_EQ(RegisteredOwner(), account);
}

TEST_F(DefaultPathsTest, NothingRememberedWithoutFolderOrDirectory)
{
    const std::string existing = dir_.Write("common/.keep", "");
    // There is no RegistryFolder here, so there is no key to write under. DefaultCommonPath has
    // the same name as the folder read at the end, which would reveal a key made from it instead.
    RememberSectionPath(Ini("DefaultCommonPath=Zet\n"), false, dir_ / "common/");
    const TSetupIniFile ini = Ini("RegistryFolder=Zet\n");
    // Here the folder is configured, but the directory does not exist.
    RememberSectionPath(ini, false, dir_ / "missing/");
    RememberSectionPath(ini, true, "");
    EXPECT_FALSE(platform::ReadMachineValue("Software\\Zet", "CommonPath").has_value());
}

TEST_F(DefaultPathsTest, ProgramFolderComesFromTheConfiguration)
{
    EXPECT_EQ(DefaultProgramFolder(Ini("ProgramFolder=NorvaSoft Zet\n")), "NorvaSoft Zet");
}

} // namespace
} // namespace norva
