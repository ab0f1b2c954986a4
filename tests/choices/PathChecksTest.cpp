/*
 * Runs the paths page check on real directories and compares the answer, the recorded boxes and
 * the findings with tables. A Scene says what the common and the user directory hold and which
 * questions are refused; LayOut creates that on disk, and Check calls ValidatePathsPage and
 * gathers an Outcome. RunCases drives the tables for single setup types, while the tests for
 * locked folders, disk space and network paths call Check themselves. Expected boxes carry
 * placeholders such as {common}, which Expand fills once the temporary folder is known.
 */
#include "choices/PathChecks.h"

#include "tests/choices/ExpectedTexts.h"
#include "tests/choices/InstalledSections.h"
#include "tests/choices/RecordingQuestions.h"
#include "tests/registry/RegistryFixture.h"
#include "tests/support/Unchangeable.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <stdexcept>

namespace norva {
namespace {

namespace fs = std::filesystem;
using namespace test::texts;

// What a directory holds when the check looks at it.
enum class Dir {
    Unset,       // the field is empty
    Missing,     // named but not there
    Empty,       // there, with nothing inside
    Foreign,     // there, with files of some other program
    Profiles,    // a common section's profiles file without its database map
    UsersTable,  // a common section's users table without its database map
    Installed,   // an installation with a build: a common section or a user's program
};

// A directory's state and the build installed there; build counts only for Dir::Installed.
struct Place {
    Dir state = Dir::Unset;
    const char* build = "";
};

constexpr Place kUnset {Dir::Unset};
constexpr Place kMissing {Dir::Missing};
constexpr Place kEmpty {Dir::Empty};
constexpr Place kForeign {Dir::Foreign};
constexpr Place kProfilesOnly {Dir::Profiles};
constexpr Place kUsersTableOnly {Dir::UsersTable};
// Pairs the state with a build, for instance Installed("7.1") for a section older than the
// package.
constexpr Place Installed(const char* build)
{
    return {Dir::Installed, build};
}

// The package the checks compare with.
TProgramInfo Program()
{
    // Key and LaunchAfterRun match what LayOut writes: a common section stores its build under
    // "Zet", and a user's program lies in Bin/Zet.exe below the user directory. Change them
    // together.
    TProgramInfo program;
    program.Name = kName;
    program.Key = "Zet";
    program.Version = kVersion;
    program.LaunchAfterRun = "%UserPath%Bin\\Zet.exe";
    return program;
}

// The sizes differ so that a message shows which section it speaks of: 2,0 KB is the common one,
// 1,0 KB the user's, and 3,0 KB both together.
constexpr double kCommonSize = 2048;  // "2,0 KB"
constexpr double kUserSize = 1024;    // "1,0 KB"

// One row's input. The rows list the fields by position, so a new field belongs at the end. The
// small default sizes keep disk space out of the rows that are not about it.
struct Scene {
    TSetupType type = stNone;
    Place common;
    Place user;
    std::vector<TTopic> refused = {};
    double commonSize = kCommonSize;
    double userSize = kUserSize;
};

// What one check left behind. boxWithoutWait comes from the recorder and must be false, as no box
// may appear outside the wait notice.
struct Outcome {
    bool accepted = false;
    std::vector<std::string> boxes;
    TPathFindings findings;
    std::vector<std::string> waits;
    bool boxWithoutWait = false;
};

// Makes a directory hold what the place says; a common section's build goes
// into its database map, a user section's into its program.
void LayOut(const Place& place, const std::string& dir, bool common)
{
    // Unset and Missing both leave the disk alone; they differ only in the path that Check hands
    // over, which is empty for Unset.
    switch (place.state) {
    case Dir::Unset:
    case Dir::Missing: return;
    case Dir::Empty: fs::create_directories(dir); return;
    // A single file that marks no installation is enough to make the folder count as not empty.
    case Dir::Foreign: test::WriteBytes(dir + "notes.txt", "not ours"); return;
    case Dir::Profiles: test::WriteProfilesFile(dir); return;
    case Dir::UsersTable: test::WriteUsersTable(dir); return;
    case Dir::Installed:
        if (common)
            test::WriteCommonSection(dir, "Zet", place.build);
        else
            test::WriteProgram(dir + "Bin/Zet.exe", place.build);
        return;
    }
}

// Lays the scene out at the two directories (native paths with a trailing
// '/', or UNC texts the file system resolves) and runs the check with the
// paths as the fields give them. The findings start out stale, as after an
// earlier pass.
Outcome Check(const Scene& scene, const std::string& commonDir, const std::string& userDir,
              const std::function<void()>& beforeCheck = {})
{
    // Both directories are laid out whatever the type, so a row can show that the check leaves one
    // of them alone.
    LayOut(scene.common, commonDir, true);
    LayOut(scene.user, userDir, false);
    // Runs after the layout, because a lock on the folders would keep LayOut itself from writing.
    if (beforeCheck)
        beforeCheck();
    TPathCheckInput input;
    input.Type = scene.type;
    // An unset place becomes an empty field, even though commonDir still names a folder.
    input.CommonPath = scene.common.state == Dir::Unset ? "" : commonDir;
    input.UserPath = scene.user.state == Dir::Unset ? "" : userDir;
    input.Program = Program();
    input.CommonSize = scene.commonSize;
    input.UserSize = scene.userSize;
    test::RecordingQuestions questions;
    questions.refused.insert(scene.refused.begin(), scene.refused.end());
    Outcome outcome;
    // If the check left its findings untouched, "stale" would show up when FoundBuild is compared.
    outcome.findings = {"stale", {true, true}};
    outcome.accepted = ValidatePathsPage(input, questions, outcome.findings);
    outcome.boxes = questions.boxes;
    outcome.waits = questions.waits;
    outcome.boxWithoutWait = questions.boxWithoutWait;
    return outcome;
}

// The expected boxes with the row's placeholders filled in.
std::vector<std::string> Expand(const std::vector<std::string>& lines,
                                const std::vector<std::pair<std::string, std::string>>& values)
{
    std::vector<std::string> expanded;
    for (std::string line : lines) {
        for (const auto& [token, value] : values) {
            // The search goes on behind the inserted value, so a value that contains its own token
            // cannot loop forever. With {user} set to /t/u/, «{user}» becomes «/t/u/».
            for (size_t at = line.find(token); at != std::string::npos; at = line.find(token, at + value.size()))
                line.replace(at, token.size(), value);
        }
        expanded.push_back(line);
    }
    return expanded;
}

// The free space the low-space statement names changes while others use
// the disk, so it is replaced by a placeholder.
std::vector<std::string> WithoutFreeSpace(std::vector<std::string> boxes)
{
    // Matches only the number after "свободно ", so the required size, which follows "необходимо",
    // is still compared. "свободно 12,5 GB" becomes "свободно {free}", the same text that
    // LowSpaceAt builds.
    static const std::regex freeText("свободно [0-9]+(,[0-9])? (KB|MB|GB)");
    for (std::string& box : boxes)
        box = std::regex_replace(box, freeText, "свободно {free}");
    return boxes;
}

// Every outcome, refused or not, shows the wait notice once around all boxes.
void ExpectWaitAroundBoxes(const Outcome& outcome)
{
    // The list must hold exactly these two entries: a second notice, or one that does not end,
    // fails the comparison.
    EXPECT_EQ(outcome.waits, (std::vector<std::string> {"begin: " + std::string(kCheckingPaths), "end"}));
    EXPECT_FALSE(outcome.boxWithoutWait);
}

// One row for RunCases, where foundBuild and sections are the findings after the check. Refused
// rows expect "" and kNone, since a refusal leaves nothing found even if a section was recognised
// before it.
struct PathCase {
    const char* what;
    Scene scene;
    bool accepted;
    std::vector<std::string> boxes;  // placeholders {common} and {user}
    const char* foundBuild;
    TFoundSections sections;
};

// The first flag stands for the common section, the second for the user's.
constexpr TFoundSections kNone {false, false};
constexpr TFoundSections kCommonFound {true, false};
constexpr TFoundSections kUserFound {false, true};
constexpr TFoundSections kBothFound {true, true};

class PathChecksTest : public test::RegistryFixture {
protected:
    // These two lie in the fixture's own folder and serve the test that calls ValidatePathsPage
    // itself. RunCases does not use them, as a row must not see the files of the row before.
    std::string CommonDir() const { return dir_ / "base/common/"; }
    std::string UserDir() const { return dir_ / "users/user/"; }

    // Each case in a fresh folder of its own.
    void RunCases(const std::vector<PathCase>& cases)
    {
        for (const PathCase& c : cases) {
            SCOPED_TRACE(c.what);
            const test::TempDir root;
            const std::string common = root / "base/common/";
            const std::string user = root / "users/user/";
            const Outcome outcome = Check(c.scene, common, user);
            EXPECT_EQ(outcome.accepted, c.accepted);
            // The temporary folder's name is known only now, so the placeholders are filled in
            // here and not in the tables.
            EXPECT_EQ(outcome.boxes, Expand(c.boxes, {{"{common}", common}, {"{user}", user}}));
            EXPECT_EQ(outcome.findings.FoundBuild, c.foundBuild);
            EXPECT_EQ(outcome.findings.Sections, c.sections);
            ExpectWaitAroundBoxes(outcome);
        }
    }
};

// The common section is judged before the user section, and a refusal ends the check with
// ChooseOther as the last box. A yes to a build question marks that section as found, while a yes
// to foreign files does not. When both are installed, FoundBuild ends as the user's: 7.3 gives way
// to 7,20. A refusal at the user section also takes back what the common one had found.
TEST_F(PathChecksTest, FullInstallation)
{
    RunCases({
        {"no common path", {stFull, kUnset, kMissing}, false, {Error(k65304, {kName})}, "", kNone},
        {"no user path", {stFull, kMissing, kUnset}, false, {Error(k65305, {kName})}, "", kNone},
        {"both new", {stFull, kMissing, kMissing}, true, {}, "", kNone},
        {"an empty common folder needs no question", {stFull, kEmpty, kMissing}, true, {}, "", kNone},
        {"foreign files in the common folder", {stFull, kForeign, kMissing}, true, {Foreign("{common}")}, "",
         kNone},
        {"foreign files refused", {stFull, kForeign, kMissing, {TTopic::NonEmptyFolder}}, false,
         {Foreign("{common}"), ChooseOther()}, "", kNone},
        {"a users table without a map is foreign", {stFull, kUsersTableOnly, kMissing}, true,
         {Foreign("{common}")}, "", kNone},
        {"an older common section", {stFull, Installed("7.1"), kMissing}, true,
         {Build(TTopic::UpdateBuild, "{common}", "7.1")}, "7.1", kCommonFound},
        {"the same common build", {stFull, Installed("7,20"), kMissing}, true,
         {Build(TTopic::SameBuild, "{common}", "7,20")}, "7,20", kCommonFound},
        {"a newer common section", {stFull, Installed("7.3"), kMissing}, true,
         {Build(TTopic::OlderBuild, "{common}", "7.3")}, "7.3", kCommonFound},
        {"an older common section refused", {stFull, Installed("7.1"), kMissing, {TTopic::UpdateBuild}}, false,
         {Build(TTopic::UpdateBuild, "{common}", "7.1"), ChooseOther()}, "", kNone},
        {"foreign files in the user folder", {stFull, kMissing, kForeign}, true, {Foreign("{user}")}, "", kNone},
        {"an older user section", {stFull, kMissing, Installed("7.1")}, true,
         {Build(TTopic::UpdateBuild, "{user}", "7.1")}, "7.1", kUserFound},
        {"both installed: the user's build replaces the common one", {stFull, Installed("7.3"), Installed("7,20")},
         true, {Build(TTopic::OlderBuild, "{common}", "7.3"), Build(TTopic::SameBuild, "{user}", "7,20")}, "7,20",
         kBothFound},
        {"the user section refused after the common one was accepted",
         {stFull, Installed("7.3"), Installed("7.1"), {TTopic::UpdateBuild}}, false,
         {Build(TTopic::OlderBuild, "{common}", "7.3"), Build(TTopic::UpdateBuild, "{user}", "7.1"), ChooseOther()},
         "", kNone},
    });
}

// The user section takes no part: an unset user path is no error here, and foreign files in that
// folder raise no question. A profiles file without its database map does not make an
// installation, so no build is reported for it.
TEST_F(PathChecksTest, CommonSectionOnly)
{
    RunCases({
        {"no common path", {stCommon, kUnset, kUnset}, false, {Error(k65304, {kName})}, "", kNone},
        {"a new folder", {stCommon, kMissing, kUnset}, true, {}, "", kNone},
        {"foreign files", {stCommon, kForeign, kUnset}, true, {Foreign("{common}")}, "", kNone},
        {"a profiles file without a map is foreign", {stCommon, kProfilesOnly, kUnset}, true,
         {Foreign("{common}")}, "", kNone},
        {"an older installation is updated", {stCommon, Installed("7.1"), kUnset}, true,
         {Build(TTopic::UpdateBuild, "{common}", "7.1")}, "7.1", kCommonFound},
        {"the same build refused", {stCommon, Installed("7,20"), kUnset, {TTopic::SameBuild}}, false,
         {Build(TTopic::SameBuild, "{common}", "7,20"), ChooseOther()}, "", kNone},
        {"the user folder is not looked at", {stCommon, kMissing, kForeign}, true, {}, "", kNone},
    });
}

// The common section must already exist and is only looked up: its build is reported, but it is
// neither compared nor flagged as found. The user folder then decides. A missing one keeps the
// common build, foreign files clear it, and an installed one replaces it, so common 7.3 with user
// 7.1 reports 7.1.
TEST_F(PathChecksTest, OneMoreUserSection)
{
    RunCases({
        {"no common path", {stAddUser, kUnset, kMissing}, false, {Error(k65289, {kName})}, "", kNone},
        {"no common folder", {stAddUser, kMissing, kMissing}, false, {Error(k65290, {"{common}"})}, "", kNone},
        {"an empty common folder", {stAddUser, kEmpty, kMissing}, false, {Error(k65291, {"{common}", kName})}, "",
         kNone},
        {"foreign files only", {stAddUser, kForeign, kMissing}, false, {Error(k65291, {"{common}", kName})}, "",
         kNone},
        {"a profiles file without a map", {stAddUser, kProfilesOnly, kMissing}, false,
         {Error(k65291, {"{common}", kName})}, "", kNone},
        {"a users table without a map", {stAddUser, kUsersTableOnly, kMissing}, false,
         {Error(k65291, {"{common}", kName})}, "", kNone},
        {"no user path", {stAddUser, Installed("7.1"), kUnset}, false, {Error(k65305, {kName})}, "", kNone},
        {"an older common section is not compared", {stAddUser, Installed("7.1"), kMissing}, true, {}, "7.1",
         kNone},
        {"a newer common section is not compared", {stAddUser, Installed("7.3"), kMissing}, true, {}, "7.3", kNone},
        {"foreign files in the user folder: no build found there", {stAddUser, Installed("7.1"), kForeign}, true,
         {Foreign("{user}")}, "", kNone},
        {"foreign files in the user folder refused", {stAddUser, Installed("7.1"), kForeign, {TTopic::NonEmptyFolder}},
         false, {Foreign("{user}"), ChooseOther()}, "", kNone},
        {"an older user section", {stAddUser, Installed("7.3"), Installed("7.1")}, true,
         {Build(TTopic::UpdateBuild, "{user}", "7.1")}, "7.1", kUserFound},
        {"the same user build", {stAddUser, Installed("7.1"), Installed("7,20")}, true,
         {Build(TTopic::SameBuild, "{user}", "7,20")}, "7,20", kUserFound},
        {"a newer user section", {stAddUser, Installed("7.1"), Installed("7.3")}, true,
         {Build(TTopic::OlderBuild, "{user}", "7.3")}, "7.3", kUserFound},
    });
}

// An older installation is the normal case for an update and passes without a question, while the
// same or a newer build still asks. Builds compare as decimal numbers: 7.15 lies below 7.2, and
// 7,20 with a comma equals it.
TEST_F(PathChecksTest, UpdateOfTheCommonSection)
{
    RunCases({
        {"no common path", {stUpdateCommon, kUnset, kUnset}, false, {Error(k65289, {kName})}, "", kNone},
        {"no common folder", {stUpdateCommon, kMissing, kUnset}, false, {Error(k65290, {"{common}"})}, "", kNone},
        {"foreign files only", {stUpdateCommon, kForeign, kUnset}, false, {Error(k65291, {"{common}", kName})}, "",
         kNone},
        {"a users table without a map", {stUpdateCommon, kUsersTableOnly, kUnset}, false,
         {Error(k65291, {"{common}", kName})}, "", kNone},
        {"an older build needs no question", {stUpdateCommon, Installed("7.1"), kUnset}, true, {}, "7.1",
         kCommonFound},
        {"older as a number though later as text", {stUpdateCommon, Installed("7.15"), kUnset}, true, {}, "7.15",
         kCommonFound},
        {"the same build", {stUpdateCommon, Installed("7,20"), kUnset}, true,
         {Build(TTopic::SameBuild, "{common}", "7,20")}, "7,20", kCommonFound},
        {"a newer build", {stUpdateCommon, Installed("7.3"), kUnset}, true,
         {Build(TTopic::OlderBuild, "{common}", "7.3")}, "7.3", kCommonFound},
        {"a newer build refused", {stUpdateCommon, Installed("7.3"), kUnset, {TTopic::OlderBuild}}, false,
         {Build(TTopic::OlderBuild, "{common}", "7.3"), ChooseOther()}, "", kNone},
    });
}

// Only the user folder counts here. An empty folder and one with foreign files end in the same
// refusal, because what matters is the missing user section and not what else lies there.
TEST_F(PathChecksTest, UpdateOfAUserSection)
{
    RunCases({
        {"no user path", {stUpdateUser, kUnset, kUnset}, false, {Error(k65305, {kName})}, "", kNone},
        {"no user folder", {stUpdateUser, kUnset, kMissing}, false, {Error(k65290, {"{user}"})}, "", kNone},
        {"an empty user folder", {stUpdateUser, kUnset, kEmpty}, false, {Error(k65292, {"{user}", kName})}, "",
         kNone},
        {"foreign files only", {stUpdateUser, kUnset, kForeign}, false, {Error(k65292, {"{user}", kName})}, "",
         kNone},
        {"an older build needs no question", {stUpdateUser, kUnset, Installed("7.1")}, true, {}, "7.1",
         kUserFound},
        {"the same build", {stUpdateUser, kUnset, Installed("7,20")}, true,
         {Build(TTopic::SameBuild, "{user}", "7,20")}, "7,20", kUserFound},
        {"a newer build", {stUpdateUser, kUnset, Installed("7.3")}, true, {Build(TTopic::OlderBuild, "{user}", "7.3")},
         "7.3", kUserFound},
        {"the same build refused", {stUpdateUser, kUnset, Installed("7,20"), {TTopic::SameBuild}}, false,
         {Build(TTopic::SameBuild, "{user}", "7,20"), ChooseOther()}, "", kNone},
        {"the common folder is not looked at", {stUpdateUser, kForeign, Installed("7.1")}, true, {}, "7.1",
         kUserFound},
    });
}

TEST_F(PathChecksTest, NoTypeChecksNothing)
{
    // Both folders hold foreign files, which raise questions under types that look at them. With
    // stNone the check accepts without a box and still clears the stale findings.
    RunCases({{"nothing selected", {stNone, kForeign, kForeign}, true, {}, "", kNone}});
}

// A full installation makes the common folder at once and leaves the user folder for later, while
// one more user makes the user folder during the check. The update types make nothing, as they
// need a folder that exists. A folder made before a refusal is not removed: the row that needs
// 1e18 bytes is refused for space, and its folder stays.
TEST_F(PathChecksTest, OnlyNewSectionsGetTheirFoldersMadeAndARefusalKeepsThem)
{
    const struct {
        const char* what;
        Scene scene;
        bool commonMade;
        bool userMade;
    } cases[] = {
        {"full: the user folder waits for the run", {stFull, kMissing, kMissing}, true, false},
        {"full: the common folder stays after a later refusal", {stFull, kMissing, kUnset}, true, false},
        {"common only", {stCommon, kMissing, kMissing}, true, false},
        {"one more user", {stAddUser, Installed("7.1"), kMissing}, false, true},
        {"one more user refused for space keeps the folder",
         {stAddUser, Installed("7.1"), kMissing, {TTopic::LowSpace}, kCommonSize, 1e18}, false, true},
        {"one more user without a common section", {stAddUser, kMissing, kMissing}, false, false},
        {"update of the common section", {stUpdateCommon, kMissing, kMissing}, false, false},
        {"update of a user section", {stUpdateUser, kMissing, kMissing}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TempDir root;
        const std::string common = root / "base/common/";
        const std::string user = root / "users/user/";
        // An installed common section was put there by LayOut, so its folder exists although the
        // check did not make it.
        const bool commonThere = c.scene.common.state != Dir::Missing;
        // The answer does not matter here, only the folders left on disk.
        Check(c.scene, common, user);
        EXPECT_EQ(fs::is_directory(common), c.commonMade || commonThere);
        EXPECT_EQ(fs::is_directory(user), c.userMade);
    }
}

// A folder that cannot be written to gets another message (k65293) than one that cannot be made
// (k65275). A full installation passes with the user folder's parent locked, because that folder
// is not made at this point.
TEST_F(PathChecksTest, FoldersThatCannotBeWritten)
{
    // The values index the array of paths below, so both must keep the same order.
    enum Locked { CommonFolder, CommonParent, UserFolder, UserParent };
    const struct {
        const char* what;
        Scene scene;
        Locked locked;
        bool accepted;
        std::vector<std::string> boxes;
        const char* foundBuild;
        TFoundSections sections;
    } cases[] = {
        {"one more user: the common section", {stAddUser, Installed("7.1"), kMissing}, CommonFolder, false,
         {Error(k65293, {"{common}"})}, "", kNone},
        {"update of the common section", {stUpdateCommon, Installed("7.1"), kUnset}, CommonFolder, false,
         {Error(k65293, {"{common}"})}, "", kNone},
        {"common only: the folder cannot be made", {stCommon, kMissing, kUnset}, CommonParent, false,
         {Error(k65275, {"{common}"})}, "", kNone},
        {"full: the common folder cannot be made", {stFull, kMissing, kMissing}, CommonParent, false,
         {Error(k65275, {"{common}"})}, "", kNone},
        {"one more user: the user folder cannot be made", {stAddUser, Installed("7.1"), kMissing}, UserParent,
         false, {Error(k65275, {"{user}"})}, "", kNone},
        {"full: the user folder is not made yet", {stFull, kMissing, kMissing}, UserParent, true, {}, "", kNone},
        {"update of a user section writes nothing here", {stUpdateUser, kUnset, Installed("7.1")}, UserFolder, true,
         {}, "7.1", kUserFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TempDir root;
        const std::string common = root / "base/common/";
        const std::string user = root / "users/user/";
        const std::string locked[] = {common, root / "base", user, root / "users"};
        // The folder to be locked has to exist, and LayOut creates nothing for a missing place.
        fs::create_directories(locked[c.locked]);
        // Declared after root and so destroyed before it: the lock object is gone by the time the
        // temporary folder's own destructor runs.
        std::optional<test::Unchangeable> lock;
        // The lock goes on between layout and check. Set earlier, it would stop LayOut from
        // writing the 7.1 installation.
        const Outcome outcome = Check(c.scene, common, user, [&] { lock.emplace(locked[c.locked]); });
        // Without a working lock the rows would prove nothing, so the test reports itself as
        // skipped and not as passed.
        if (!lock->Active()) {
            GTEST_SKIP() << "this file system keeps no directory from being written";
        }
        EXPECT_EQ(outcome.accepted, c.accepted);
        EXPECT_EQ(outcome.boxes, Expand(c.boxes, {{"{common}", common}, {"{user}", user}}));
        EXPECT_EQ(outcome.findings.FoundBuild, c.foundBuild);
        EXPECT_EQ(outcome.findings.Sections, c.sections);
        ExpectWaitAroundBoxes(outcome);
    }
}

// The mount point that holds a path: the nearest existing parent, walked up
// while the device stays the same.
std::string MountPointOf(const std::string& path)
{
    // Expects an absolute path, so that the climb ends at the root at the latest. Normalising
    // first removes "." and ".." parts, which parent_path would otherwise count as folders.
    fs::path at = fs::path(path).lexically_normal();
    // A folder that does not exist yet belongs to the drive of its nearest existing parent, where
    // it would be created.
    while (!fs::exists(at))
        at = at.parent_path();
    struct stat own {};
    ::stat(at.c_str(), &own);
    while (at != at.root_path()) {
        struct stat parent {};
        // A path ending in '/' has no file name, and its parent_path is the same folder without
        // the slash: "/a/b/" gives "/a/b". Going up twice yields "/a".
        const fs::path up = at.has_filename() ? at.parent_path() : at.parent_path().parent_path();
        ::stat(up.c_str(), &parent);
        // Another device one level up means that the current folder is itself the mount point.
        if (parent.st_dev != own.st_dev)
            break;
        at = up;
    }
    std::string text = at.string();
    // The size test keeps the root "/" from becoming empty.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

double FreeBytesOf(const std::string& path)
{
    struct statvfs info {};
    // Throws rather than return 0, from which the caller would compute section sizes of 0.
    if (::statvfs(path.c_str(), &info) != 0)
        throw std::runtime_error("no free space for " + path);
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize. Converting both
    // before multiplying keeps the product from overflowing an integer.
    return static_cast<double>(info.f_bavail) * static_cast<double>(info.f_frsize);
}

// The low-space confirmation about the drive that holds a path.
std::string LowSpaceAt(const std::string& drive, const std::string& required)
{
    // The free space is given as the text {free}, to match what WithoutFreeSpace puts into the
    // recorded boxes. Callers may pass {drive} or {other} as the drive and leave it to Expand.
    return Confirm(TTopic::LowSpace, Fill(k65286, {drive, "{free}", kName, required}), Fill(k65287, {drive}),
                   k65288);
}

// More bytes than any disk has: 1e18 / 1024^3 = 931322574.6 GB.
constexpr double kHuge = 1e18;
// A small section added to kHuge does not change this text: 1e18 plus 1024 or 2048 bytes still
// rounds to 931322574,6 GB. The box for both sections therefore reads like the box for the huge
// one.
constexpr const char* kHugeText = "931322574,6 GB";

// A full installation on one drive measures the common section, the user section and their sum,
// and only what does not fit raises a box. One huge size thus gives two boxes, and a refusal stops
// at the first. The other types measure one section: one more user asks once although its common
// size is huge too.
TEST_F(PathChecksTest, TooLittleSpaceIsConfirmedOrRefused)
{
    const struct {
        const char* what;
        Scene scene;
        bool accepted;
        std::vector<std::string> boxes;  // {drive}: the mount point
        TFoundSections sections;
    } cases[] = {
        {"full: the common section, then the drive for both",
         {stFull, kMissing, kMissing, {}, kHuge, kUserSize}, true,
         {LowSpaceAt("{drive}", kHugeText), LowSpaceAt("{drive}", kHugeText)}, kNone},
        {"full: the common section refused", {stFull, kMissing, kMissing, {TTopic::LowSpace}, kHuge, kUserSize},
         false, {LowSpaceAt("{drive}", kHugeText), ChooseOther()}, kNone},
        {"full: the user section, then the drive for both",
         {stFull, kMissing, kMissing, {}, kCommonSize, kHuge}, true,
         {LowSpaceAt("{drive}", kHugeText), LowSpaceAt("{drive}", kHugeText)}, kNone},
        {"common only", {stCommon, kMissing, kUnset, {}, kHuge, kUserSize}, true, {LowSpaceAt("{drive}", kHugeText)},
         kNone},
        {"common only refused", {stCommon, kMissing, kUnset, {TTopic::LowSpace}, kHuge, kUserSize}, false,
         {LowSpaceAt("{drive}", kHugeText), ChooseOther()}, kNone},
        {"one more user", {stAddUser, Installed("7.1"), kMissing, {}, kHuge, kHuge}, true,
         {LowSpaceAt("{drive}", kHugeText)}, kNone},
        {"one more user refused", {stAddUser, Installed("7.1"), kMissing, {TTopic::LowSpace}, kCommonSize, kHuge},
         false, {LowSpaceAt("{drive}", kHugeText), ChooseOther()}, kNone},
        {"update of the common section", {stUpdateCommon, Installed("7.1"), kUnset, {}, kHuge, kUserSize}, true,
         {LowSpaceAt("{drive}", kHugeText)}, kCommonFound},
        {"update of the common section refused after the same build was accepted",
         {stUpdateCommon, Installed("7.2"), kUnset, {TTopic::LowSpace}, kHuge, kUserSize}, false,
         {Build(TTopic::SameBuild, "{common}", "7.2"), LowSpaceAt("{drive}", kHugeText), ChooseOther()}, kNone},
        {"update of a user section", {stUpdateUser, kUnset, Installed("7.1"), {}, kCommonSize, kHuge}, true,
         {LowSpaceAt("{drive}", kHugeText)}, kUserFound},
        {"update of a user section refused", {stUpdateUser, kUnset, Installed("7.1"), {TTopic::LowSpace}, kHuge, kHuge},
         false, {LowSpaceAt("{drive}", kHugeText), ChooseOther()}, kNone},
    };
    // Worked out once for all rows, which relies on their temporary folders lying on the same file
    // system as dir_.
    const std::string drive = MountPointOf(dir_.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TempDir root;
        const std::string common = root / "base/common/";
        const std::string user = root / "users/user/";
        const Outcome outcome = Check(c.scene, common, user);
        EXPECT_EQ(outcome.accepted, c.accepted);
        EXPECT_EQ(WithoutFreeSpace(outcome.boxes),
                  Expand(c.boxes, {{"{common}", common}, {"{user}", user}, {"{drive}", drive}}));
        EXPECT_EQ(outcome.findings.Sections, c.sections);
        ExpectWaitAroundBoxes(outcome);
    }
}

// A second file system for the user section, when the machine has one.
std::string OtherDriveThan(const std::string& path)
{
    struct stat here {};
    struct stat shm {};
    // Device numbers tell file systems apart. An empty result means there is no second one to use:
    // a stat failed, or /dev/shm lies on the same device.
    if (::stat(path.c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
        return {};
    return "/dev/shm";
}

// The common size is 0 in both rows, so the user section alone is too large. On one drive the sum
// is asked about as well and gives a second box; on two drives there is no sum, and one box
// remains.
TEST_F(PathChecksTest, FullInstallationAddsBothSizesOnlyWhenBothFoldersShareADrive)
{
    const std::string other = OtherDriveThan(dir_.Path());
    // The process id keeps parallel runs apart. Without a second drive this path lies at the root,
    // and the row that would check it is passed over below.
    const std::string otherUser = other + "/norva-test-" + std::to_string(::getpid()) + "-user/";
    const struct {
        const char* what;
        std::string user;  // empty: below the test folder
        double userSize;
        std::vector<std::string> boxes;  // {drive} and {other}: the mount points
    } cases[] = {
        {"one drive: the user section, then both", "", kHuge,
         {LowSpaceAt("{drive}", kHugeText), LowSpaceAt("{drive}", kHugeText)}},
        {"two drives: the user section alone", otherUser, kHuge, {LowSpaceAt("{other}", kHugeText)}},
    };
    bool skipped = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // GTEST_SKIP would leave the function at once, so the skip is only remembered here and
        // reported after the loop. The one-drive row still counts on a machine without a second
        // drive.
        if (c.user == otherUser && other.empty()) {
            skipped = true;
            continue;
        }
        const test::TempDir root;
        const Outcome outcome =
            Check({stFull, kMissing, kMissing, {}, 0, c.userSize}, root / "common/", c.user.empty() ? root / "user/" : c.user);
        EXPECT_TRUE(outcome.accepted);
        EXPECT_EQ(WithoutFreeSpace(outcome.boxes),
                  Expand(c.boxes, {{"{drive}", MountPointOf(root.Path())}, {"{other}", other}}));
    }
    // A full installation does not make the user folder during the check. Nothing may therefore be
    // left at this path, which lies outside the temporary folder.
    EXPECT_FALSE(fs::exists(otherUser));
    if (skipped)
        GTEST_SKIP() << "the two-drive row needs /dev/shm on a drive of its own";
}

// The size text of the wizard's messages for sizes of a kilobyte and more.
std::string SizeText(double bytes)
{
    const char* units[] = {" KB", " MB", " GB"};
    double value = bytes / 1024;
    int unit = 0;
    // GB is the last unit, so larger sizes stay in it: 1e18 bytes become 931322574,6 GB.
    while (unit < 2 && value >= 1024) {
        value /= 1024;
        ++unit;
    }
    // Rounds to whole tenths and then sets the comma before the last digit: 1536 bytes are 1.5 KB,
    // which gives 15 and then "1,5 KB". From one kilobyte up there are at least two digits, so a
    // digit stands before the comma.
    std::string text = std::to_string(static_cast<long long>(std::llround(value * 10)));
    text.insert(text.size() - 1, ",");
    return text + units[unit];
}

// Each section passes its own measurement and only the sum fails, so exactly one box appears. With
// 100 GB free, each section takes 75 GB and both together need 150 GB.
TEST_F(PathChecksTest, SectionsThatFitAloneButNotTogetherOnOneDrive)
{
    const std::string common = dir_ / "common/";
    const std::string user = dir_ / "user/";
    // Three quarters each, so that others using the disk meanwhile change nothing.
    const double each = FreeBytesOf(dir_.Path()) * 0.75;
    const Outcome outcome = Check({stFull, kMissing, kMissing, {}, each, each}, common, user);
    EXPECT_TRUE(outcome.accepted);
    EXPECT_EQ(WithoutFreeSpace(outcome.boxes),
              Expand({LowSpaceAt("{drive}", SizeText(each + each))}, {{"{drive}", MountPointOf(dir_.Path())}}));
}

// The warning asks nothing, so the check goes on and accepts. A full installation on one share
// warns for 2,0 KB, 1,0 KB and then the sum of 3,0 KB. With a local user folder the sum is
// dropped, because the two drives differ.
TEST_F(PathChecksTest, NetworkPathsWarnThatFreeSpaceIsUnknownAndGoOn)
{
    // "//server/share/..." is a UNC text, yet the file system here reads it
    // as "/server/share/...": the test folder below its first two names.
    const std::string local = dir_.Path();
    const std::string unc = "/" + local;
    // Finds the slash after the second name: in "/tmp/x/y" the slash at 4 leads to the one at 6,
    // and share becomes "//tmp/x". With just two names find gives npos, and substr takes the whole
    // path. The test folder must lie at least two names deep.
    const size_t shareEnd = local.find('/', local.find('/', 1) + 1);
    const std::string share = "/" + local.substr(0, shareEnd);
    const std::string kilobytes2 = "2,0 KB";
    const std::string kilobytes1 = "1,0 KB";
    // The rows share dir_, since the share name is derived from it, and the folders a to f keep
    // them apart. The last row's backslash path is never laid out, as its place is missing.
    const struct {
        const char* what;
        Scene scene;
        std::string common;
        std::string user;
        bool accepted;
        std::vector<std::string> boxes;
        TFoundSections sections;
    } cases[] = {
        {"full on one share: each section, then both", {stFull, kMissing, kMissing}, unc + "/a/common/",
         unc + "/a/user/", true,
         {Warning(k65285, {share, kilobytes2}), Warning(k65285, {share, kilobytes1}),
          Warning(k65285, {share, "3,0 KB"})},
         kNone},
        {"full with a local user section", {stFull, kMissing, kMissing}, unc + "/b/common/", local + "/b/user/", true,
         {Warning(k65285, {share, kilobytes2})}, kNone},
        {"common only", {stCommon, kMissing, kUnset}, unc + "/c/common/", "", true,
         {Warning(k65285, {share, kilobytes2})}, kNone},
        {"one more user: the common section is not measured", {stAddUser, Installed("7.1"), kMissing},
         unc + "/d/common/", local + "/d/user/", true, {}, kNone},
        {"update of the common section", {stUpdateCommon, Installed("7.1"), kUnset}, unc + "/e/common/", "", true,
         {Warning(k65285, {share, kilobytes2})}, kCommonFound},
        {"update of a user section", {stUpdateUser, kUnset, Installed("7.1")}, "", unc + "/f/user/", true,
         {Warning(k65285, {share, kilobytes1})}, kUserFound},
        {"a share that is not there", {stUpdateCommon, kMissing, kUnset}, "\\\\server\\share\\zet\\", "", false,
         {Error(k65290, {"\\\\server\\share\\zet\\"})}, kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = Check(c.scene, c.common, c.user);
        EXPECT_EQ(outcome.accepted, c.accepted);
        // The rows are built from the final paths, so there are no placeholders to expand.
        EXPECT_EQ(outcome.boxes, c.boxes);
        EXPECT_EQ(outcome.findings.Sections, c.sections);
        ExpectWaitAroundBoxes(outcome);
    }
}

TEST_F(PathChecksTest, AnEscapingErrorStillEndsTheWaitAndClearsTheFindings)
{
    // The common section comes first and is accepted, so a build of 7.1 has been recognised by the
    // time the question about the foreign files in the user folder throws.
    test::WriteCommonSection(CommonDir(), "Zet", "7.1");
    test::WriteBytes(UserDir() + "notes.txt", "not ours");
    TPathCheckInput input;
    input.Type = stFull;
    input.CommonPath = CommonDir();
    input.UserPath = UserDir();
    input.Program = Program();
    test::RecordingQuestions questions;
    questions.raiseOn = TTopic::NonEmptyFolder;
    TPathFindings findings;
    // The error must reach the caller and not be turned into a refusal; the lines below check what
    // was tidied up on the way out.
    EXPECT_THROW(ValidatePathsPage(input, questions, findings), std::runtime_error);
    EXPECT_EQ(questions.waits, (std::vector<std::string> {"begin: " + std::string(kCheckingPaths), "end"}));
    // Otherwise 7.1 and the common flag could stand as the result of a check that never finished.
    EXPECT_EQ(findings.FoundBuild, "");
    EXPECT_EQ(findings.Sections, kNone);
}

// Calls ConfirmBuild on its own. The topic tells what the package is to the found build: above
// 7.15 it is an update, 7.20 equals 7.2, and below 7.21 it is older. "7.2 beta" is no number, and
// as text it sorts after "7.2" because it goes on where the other ends, so the package counts as
// older.
TEST(ConfirmBuildTest, QuestionFollowsWhichBuildIsLater)
{
    const struct {
        const char* what;
        const char* found;
        TTopic topic;
    } cases[] = {
        {"the package is newer", "7.15", TTopic::UpdateBuild},
        {"the same build", "7.20", TTopic::SameBuild},
        {"the package is older", "7.21", TTopic::OlderBuild},
        {"a build that is no number compares as text", "7.2 beta", TTopic::OlderBuild},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool yes : {true, false}) {
            test::RecordingQuestions questions;
            if (!yes)
                questions.refused = {c.topic};
            EXPECT_EQ(ConfirmBuild(questions, "/srv/zet/", c.found, Program()), yes);
            // Yes and no leave the same single box. The text of ChooseOther that follows a refusal
            // in the tables above does not come from ConfirmBuild.
            EXPECT_EQ(questions.boxes, (std::vector<std::string> {Build(c.topic, "/srv/zet/", c.found)}));
        }
    }
}

} // namespace
} // namespace norva
