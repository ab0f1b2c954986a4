/*
 * Runs the steps that write the profiles file, a workplace's entry in it and the Zet.cmn file, one
 * at a time in a temporary directory. A test lays out its files, calls Context for a setup type,
 * adjusts plan_ or the run's fields and then runs a step. Results are read back from the ini
 * files, from the log and from what the step leaves in the run, such as UserEntryName. That field
 * also carries the entry step's result to the cmn step, so the entry step has to run first.
 */
#include "config/UniqueId.h"
#include "install/steps/CmnFile.h"
#include "install/steps/ProfilesFile.h"
#include "install/steps/UserEntry.h"
#include "platform/FileSystem.h"
#include "tests/install/InstallFixture.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using test::InstallFixture;
using test::IniValue;
using test::LogEvents;
using test::TempDir;
namespace fs = std::filesystem;

// The steps on their own, with a log of their own to see what they record.
class ProfilesStepsTest : public InstallFixture {
protected:
    void SetUp() override { MakePackage(); }

    // Replaces the plan, the run and the log together; the returned reference points into run_ and
    // dangles after the next call. The run sees later changes to plan_, so a test may still adjust
    // it between this call and the step.
    TRunContext& Context(TSetupType type)
    {
        plan_ = Plan(type);
        run_ = std::make_unique<TRunContext>(plan_, observer_, Archive(), Ini());
        log_ = std::make_unique<TSetupProtocol>(dir_ / "test.log");
        run_->Log = log_.get();
        return *run_;
    }
    // Reads the file while log_ is still open, so this relies on an event being in the file once
    // the step has returned.
    std::vector<std::string> Logged() const { return LogEvents(dir_ / "test.log"); }
    std::string Profiles() const { return CommonPath() + TempDir::Native("Profiles/Profiles.ini"); }
    // The literals here are UTF-8 while the profiles file is in code page 1251, so tests that
    // compare its raw bytes must convert the expected text as well.
    void WriteProfiles(const std::string& text) { dir_.Write("Общий раздел/Profiles/Profiles.ini", Utf8ToCp1251(text)); }

    TInstallPlan plan_;
    std::unique_ptr<TRunContext> run_;
    std::unique_ptr<TSetupProtocol> log_;
};

TEST_F(ProfilesStepsTest, AFirstProfilesFileGetsTheAdministratorAndIsLogged)
{
    TRunContext& run = Context(stCommon);
    plan_.AdminPassword = "пароль";
    TProfilesFileStep().Run(run);
    EXPECT_EQ(IniValue(Profiles(), "admin", "Password"), "пароль");
    // The comparison is ordered: the folder has to be logged before the file made inside it.
    EXPECT_EQ(Logged(), (std::vector<std::string>{"FolderCreated " + CommonPath() + TempDir::Native("Profiles/"),
                                                  "FileCreated " + Profiles()}));
}

TEST_F(ProfilesStepsTest, AnExistingPasswordIsNeverOverwritten)
{
    // An empty password counts as an existing one, and the second text shows that section and key
    // are matched without regard to letter case.
    for (const char* existing : {"[admin]\nPassword=\n", "[Admin]\npassword=старый\n"}) {
        SCOPED_TRACE(existing);
        WriteProfiles(existing);
        TRunContext& run = Context(stUpdateCommon);
        plan_.AdminPassword = "новый";
        TProfilesFileStep().Run(run);
        EXPECT_EQ(TempDir::Read(Profiles()), Utf8ToCp1251(existing));
        EXPECT_TRUE(Logged().empty());
    }
}

TEST_F(ProfilesStepsTest, WorkplaceNumbersFollowTheLargestOne)
{
    // The new number is the largest plus 1, padded with a zero to two digits: 01, 07 and 03 give
    // 08, and 099 gives 100. The search starts from 0, so -4 and unreadable text both give 01. The
    // last case passes the 32-bit signed maximum, so the sum needs a wider type.
    struct Case {
        const char* what;
        const char* profiles;
        const char* number;
    } cases[] = {
        {"no workplace yet", "[admin]\nPassword=\n", "01"},
        {"one more than the largest", "[a]\nNumber=01\n[b]\nNumber=07\n[c]\nNumber=03\n", "08"},
        {"text that is no number counts as 0", "[a]\nNumber=x5\n[b]\nNumber=\n[c]\nNumber=5x\n", "01"},
        {"negative numbers", "[a]\nNumber=-4\n", "01"},
        {"three digits", "[a]\nNumber=099\n", "100"},
        {"the largest number there is", "[a]\nNumber=2147483647\n", "2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteProfiles(c.profiles);
        TRunContext& run = Context(stAddUser);
        TUserEntryStep().Run(run);
        EXPECT_EQ(IniValue(Profiles(), run.UserEntryName, "Number"), c.number);
        EXPECT_EQ(IniValue(Profiles(), run.UserEntryName, "Path"), UserPath());
    }
}

TEST_F(ProfilesStepsTest, AnAcceptedWorkplaceFindsItsEntry)
{
    const std::string computer = ComputerName();
    const std::string path = UserPath();
    // Path and computer compare without regard to letter case.
    const std::string upperPath = dir_ / "РАБОЧЕЕ МЕСТО/";
    // This computer's entry wins even when an unclaimed one stands before it in the file. The
    // longer name stored in the computer's own entry replaces Иванов Иван, while the Ив of the
    // unclaimed entry does not.
    struct Case {
        const char* what;
        std::string profiles;
        bool accepted;
        const char* found; // null: a new entry is written
        const char* userName;
    } cases[] = {
        {"this computer at this path", "[w1]\nComputer=other\nPath=" + path + "\n[w2]\nComputer=" + computer +
                                           "\nPath=" + upperPath + "\nName=Иванов Иван Петрович\n",
         true, "w2", "Иванов Иван Петрович"},
        {"an entry no computer claims", "[w1]\nComputer=other\nPath=" + path + "\n[w2]\nPath=" + path +
                                            "\nName=Ив\n",
         true, "w2", "Иванов Иван"},
        {"this computer comes before an unclaimed entry", "[w1]\nPath=" + path + "\n[w2]\nComputer=" + computer +
                                                              "\nPath=" + path + "\n",
         true, "w2", "Иванов Иван"},
        {"disabled entries are passed over", "[w1]\nComputer=" + computer + "\nPath=" + path + "\nEnabled=0\n",
         true, nullptr, "Иванов Иван"},
        {"only another computer's entry", "[w1]\nComputer=other\nPath=" + path + "\n", true, nullptr, "Иванов Иван"},
        {"not looked for unless the section was accepted", "[w1]\nComputer=" + computer + "\nPath=" + path + "\n",
         false, nullptr, "Иванов Иван"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteProfiles(c.profiles);
        TRunContext& run = Context(stFull);
        // Has to follow Context, which assigns the whole plan anew.
        plan_.FoundSections.User = c.accepted;
        TUserEntryStep().Run(run);
        EXPECT_EQ(run.UserName, c.userName);
        if (c.found != nullptr) {
            EXPECT_EQ(run.UserEntryName, c.found);
            // A found entry is used as it stands: nothing is written back, even where the run's
            // user name differs from the stored one.
            EXPECT_EQ(TempDir::Read(Profiles()), Utf8ToCp1251(c.profiles));
        } else {
            EXPECT_EQ(IniValue(Profiles(), run.UserEntryName, "Computer"), computer);
            EXPECT_EQ(IniValue(Profiles(), run.UserEntryName, "Name"), "Иванов Иван");
            EXPECT_EQ(IniValue(Profiles(), run.UserEntryName, "Enabled"), "1");
        }
    }
}

TEST_F(ProfilesStepsTest, WithoutTheProfilesFolderNoEntryIsMade)
{
    // Only the user section exists, so a step that created the missing common folder would show up
    // below.
    fs::create_directories(TempDir::Utf8Path(UserPath() + TempDir::Native("Bin")));
    TRunContext& run = Context(stAddUser);
    TUserEntryStep().Run(run);
    EXPECT_EQ(run.UserEntryName, "");
    EXPECT_FALSE(platform::PathExists(CommonPath()));
    TCmnFileStep().Run(run);
    EXPECT_EQ(IniValue(UserPath() + TempDir::Native("Bin/Zet.cmn"), "Common", "DefaultUser"), "");
}

TEST_F(ProfilesStepsTest, TheCmnFileIsLoggedEvenWhenItWasThere)
{
    dir_.Write("Рабочее место/Bin/Zet.cmn", "[Common]\nOther=kept\n");
    TRunContext& run = Context(stFull);
    // Set by hand because TUserEntryStep, which fills it, does not run here.
    run.UserEntryName = "W-1";
    TCmnFileStep().Run(run);
    const std::string cmn = UserPath() + TempDir::Native("Bin/Zet.cmn");
    EXPECT_EQ(Logged(), std::vector<std::string>{"FileCreated " + cmn});
    EXPECT_EQ(IniValue(cmn, "Common", "Other"), "kept");
    EXPECT_EQ(IniValue(cmn, "Common", "CommonFolder"), CommonPath());
    EXPECT_EQ(IniValue(cmn, "Common", "Path"), Profiles());
    EXPECT_EQ(IniValue(cmn, "Common", "DefaultUser"), "W-1");
}

TEST_F(ProfilesStepsTest, ACmnFileThePackageDoesNotNameProperlyIsLeftOut)
{
    // In turn: no section, no file name, a path that climbs out of the user section, and an
    // absolute path.
    for (const char* userCmn : {"FileName=Bin\\x.cmn\r\n", "Section=Common\r\n", "FileName=..\\x.cmn\r\nSection=C\r\n",
                                "FileName=/tmp/x.cmn\r\nSection=C\r\n"}) {
        SCOPED_TRACE(userCmn);
        MakePackage(test::ProductItems(), std::string("[UserCmn]\r\n") + userCmn);
        TRunContext& run = Context(stFull);
        TCmnFileStep().Run(run);
        EXPECT_TRUE(Logged().empty());
        // This is where ..\x.cmn would land, one level above the user section.
        EXPECT_FALSE(platform::PathExists(dir_ / "x.cmn"));
        EXPECT_FALSE(platform::PathExists(UserPath()));
    }
}

TEST_F(ProfilesStepsTest, RefusedWritesFailTheStepWithTheFileName)
{
    // Without a Password key the step has something to write; with one it would leave the file
    // alone and not fail.
    WriteProfiles("[admin]\n");
    fs::permissions(TempDir::Utf8Path(Profiles()), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    TRunContext& run = Context(stFull);
    try {
        TProfilesFileStep().Run(run);
        FAIL() << "no error";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.what(), "Не могу записать в " + Profiles());
    }
    EXPECT_THROW(TUserEntryStep().Run(run), EIniFileException);
}

} // namespace
} // namespace norva
