/*
 * Checks the texts and directories that PathsPageLayout gives for the common and user panels, and
 * the form that TypedDirectory gives to a path the user typed. The layout test walks a table of
 * setup types, makes the proposed directories on disk where a row asks for them, and hands each
 * side to ExpectPanel. Whether those directories exist decides some of the proposals, so the test
 * works on real folders. The remaining tests cover a zero size, types that have no layout, and
 * paths with odd separators, dots or blanks.
 */
#include "choices/PathsPage.h"

#include "tests/choices/ExpectedTexts.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace norva {
namespace {

using test::texts::Fill;
using test::texts::kName;

constexpr const char* k65325 = "Общий раздел «%s» следует установить в каталог:";
constexpr const char* k65326 = "Укажите, где установлен общий раздел «%s»:";
constexpr const char* k65327 = "Укажите, где установлен обновляемый общий раздел «%s»:";
constexpr const char* k65299 = "Пользовательский раздел следует установить в каталог:";
constexpr const char* k65300 = "Укажите, где установлен обновляемый пользовательский раздел «%s»:";
constexpr const char* k65296 =
    "Для установки общего раздела потребуется <color=clWindowText>%s</color> дискового пространства...";
constexpr const char* k65297 =
    "Для обновления общего раздела может потребоваться до <color=clWindowText>%s</color> дискового пространства...";
constexpr const char* k65298 = "Чтобы программа установки смогла добавить нового пользователя «%s», ей следует "
                               "указать, где располагается общий раздел...";
constexpr const char* k65301 =
    "Для установки пользовательского раздела потребуется <color=clWindowText>%s</color> дискового пространства...";
constexpr const char* k65302 = "Для обновления пользовательского раздела может потребоваться до "
                               "<color=clWindowText>%s</color> дискового пространства...";

// 1536 bytes and 5 MiB as the tips show them.
constexpr double kCommonSize = 1536;
// 1536 / 1024 is 1.5, expected with a decimal comma and one digit after it.
constexpr const char* kCommonSizeText = "1,5 KB";
constexpr double kUserSize = 5 * 1048576.0;
// A whole number of megabytes still keeps its one decimal digit.
constexpr const char* kUserSizeText = "5,0 MB";

// What one side of the page should show. When shown is false the three strings are never compared,
// so kHidden leaves them empty.
struct Panel {
    bool shown;
    std::string prompt;
    std::string tip;
    std::string proposal;  // "{common}" and "{user}" stand for the proposed directories
};

const Panel kHidden {false, "", "", ""};

// Uses EXPECT throughout, so one run reports each field that differs and not just the first.
void ExpectPanel(const TPathPanel& actual, const Panel& expected, const TPathProposals& proposals)
{
    EXPECT_EQ(actual.Shown, expected.shown);
    if (!expected.shown)
        return;
    EXPECT_EQ(actual.Prompt, expected.prompt);
    EXPECT_EQ(actual.Tip.Joined(), expected.tip);
    // The table is built before any temporary directory exists, so rows hold placeholders that are
    // swapped here for the case's real paths. Other text passes unchanged, which is how "" demands
    // an empty proposal.
    const std::string proposal = expected.proposal == "{common}" ? proposals.Common
                                 : expected.proposal == "{user}" ? proposals.User
                                                                 : expected.proposal;
    EXPECT_EQ(actual.Proposal, proposal);
}

TEST(PathsPageTest, PanelsPromptsTipsAndProposalsPerType)
{
    const Panel newCommon {true, Fill(k65325, {kName}), Fill(k65296, {kCommonSizeText}), "{common}"};
    const Panel newUser {true, k65299, Fill(k65301, {kUserSizeText}), "{user}"};
    // New sections are proposed whether or not the directory is there: the stFull row has
    // proposalsExist false and still expects both paths. A section that must already be installed
    // is proposed only if it is found, so stAddUser without directories expects an empty common
    // proposal beside a filled user one.
    const struct {
        const char* what;
        TSetupType type;
        bool proposalsExist;
        Panel common;
        Panel user;
    } cases[] = {
        {"full", stFull, false, newCommon, newUser},
        {"common only", stCommon, false, newCommon, kHidden},
        {"one more user, existing common proposal", stAddUser, true,
         {true, Fill(k65326, {kName}), Fill(k65298, {kName}), "{common}"}, newUser},
        {"one more user, no common section to propose", stAddUser, false,
         {true, Fill(k65326, {kName}), Fill(k65298, {kName}), ""}, newUser},
        {"update common, existing proposal", stUpdateCommon, true,
         {true, Fill(k65327, {kName}), Fill(k65297, {kCommonSizeText}), "{common}"}, kHidden},
        {"update common, nothing to propose", stUpdateCommon, false,
         {true, Fill(k65327, {kName}), Fill(k65297, {kCommonSizeText}), ""}, kHidden},
        {"update user, existing proposal", stUpdateUser, true, kHidden,
         {true, Fill(k65300, {kName}), Fill(k65302, {kUserSizeText}), "{user}"}},
        {"update user, nothing to propose", stUpdateUser, false, kHidden,
         {true, Fill(k65300, {kName}), Fill(k65302, {kUserSizeText}), ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop so that folders made for one case are not there for a later one
        // that expects none.
        const test::TempDir dir;
        const TPathProposals proposals {dir / "Zet/", dir / "Zet/Users/NewUser/"};
        // The user path lies below the common one, so this single call makes both.
        if (c.proposalsExist)
            std::filesystem::create_directories(proposals.User);
        const auto layout = PathsPageLayout(c.type, kName, proposals, kCommonSize, kUserSize);
        // ASSERT, as the next lines dereference the optional; a failure here ends the test and
        // skips the remaining cases.
        ASSERT_TRUE(layout.has_value());
        ExpectPanel(layout->Common, c.common, proposals);
        ExpectPanel(layout->User, c.user, proposals);
    }
}

// Zero is written as a whole number with the word for bytes, without the decimal digit that the KB
// and MB texts have, and both panels keep their tips.
TEST(PathsPageTest, AnEmptyPackageShowsZeroBytes)
{
    const auto layout = PathsPageLayout(stFull, kName, {"/a/", "/b/"}, 0, 0);
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->Common.Tip.Joined(), Fill(k65296, {"0 байтов"}));
    EXPECT_EQ(layout->User.Tip.Joined(), Fill(k65301, {"0 байтов"}));
}

// An empty optional means there is nothing to apply, both for stNone and for the number 7 cast to
// the type, so callers have to test the result before reading it.
TEST(PathsPageTest, NoTypeLeavesThePageAsItWas)
{
    EXPECT_FALSE(PathsPageLayout(stNone, kName, {"/a/", "/b/"}, 1, 1).has_value());
    EXPECT_FALSE(PathsPageLayout(static_cast<TSetupType>(7), kName, {"/a/", "/b/"}, 1, 1).has_value());
}

// What the user typed becomes the directory that the checks, the summary and
// the run all use; a relative path would otherwise be checked in one place
// and fail to be made in another.
TEST(PathsPageTest, TypedDirectoriesAreAbsoluteAndEndInASeparator)
{
    // Taken at run time because the relative row resolves against whatever directory the tests
    // were started in.
    const std::string current = std::filesystem::current_path().string();
    // In "/opt/a/../b//c/." the "a/.." pair cancels, the double slash becomes one and the last dot
    // goes, which leaves "/opt/b/c/". A root keeps its single separator, and blanks inside a name
    // stay while those around the path are cut. Blank input gives an empty string and not the
    // current directory.
    const struct {
        const char* typed;
        std::string expected;
    } cases[] = {
#ifdef _WIN32
        {"C:\\zet", "C:\\zet\\"},
        {"C:\\zet\\", "C:\\zet\\"},
        {"  C:\\Зет бух  \t", "C:\\Зет бух\\"},
        {"C:\\a\\..\\b\\\\c\\.", "C:\\b\\c\\"},
        {"C:/zet/user", "C:\\zet\\user\\"},
        {"C:\\", "C:\\"},
        {"\\\\server\\share\\zet", "\\\\server\\share\\zet\\"},
        {"zet\\user", current + "\\zet\\user\\"},
#else
        {"/opt/zet", "/opt/zet/"},
        {"/opt/zet/", "/opt/zet/"},
        {"  /opt/Зет бух  \t", "/opt/Зет бух/"},
        {"/opt/a/../b//c/.", "/opt/b/c/"},
        {"/", "/"},
        {"zet/user", current + "/zet/user/"},
#endif
        {"   ", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypedDirectory(c.typed), c.expected) << c.typed;
}

} // namespace
} // namespace norva
