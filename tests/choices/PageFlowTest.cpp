/*
 * Checks the wizard's page order, button states and closing rules with tables of plain facts.
 * Facts packs a setup type and the skip flags into the structure that NextPage and PreviousPage
 * read, and ExpectPage compares one step with a row. Two tables pin single steps; the walk test
 * then chains steps from Welcome to Ready and back, which catches a pair of steps that disagree.
 * The last test covers what a page allows, through ButtonStates and CloseRule.
 */
#include "choices/PageFlow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace norva {
namespace {

// A page the wizard cannot be on for that row, so nothing is expected there.
using Expected = std::optional<TWizardPage>;
// An empty optional, which ExpectPage passes over. The first table also uses it where a step
// depends on the type, such as the one after the paths page, and leaves that step to the second
// table.
constexpr Expected kUnreached;

// Checks a page only where the row expects one.
void ExpectPage(TWizardPage actual, Expected expected, const char* button)
{
    if (expected) {
        // EXPECT_EQ does not stop the test, so one run reports both wrong directions of a row.
        EXPECT_EQ(actual, *expected) << button;
    }
}

// readMe comes last with a default because the table of steps after the paths page does not vary
// it. Facts not named here keep their own defaults.
TFlowFacts Facts(TSetupType type, bool skipShortcuts, bool skipUserName, bool foundUser, bool readMe = false)
{
    TFlowFacts facts;
    facts.HasReadMe = readMe;
    facts.Type = type;
    facts.SkipShortcuts = skipShortcuts;
    facts.SkipUserName = skipUserName;
    facts.Found.User = foundUser;
    return facts;
}

// The steps in this table must not depend on the type or the flags; only the read-me moves them.
// Each row therefore runs with 5 types and 8 flag combinations, 40 times in all, against the same
// expected pages.
TEST(PageFlowTest, PagesBeforeThePathsPageAndAfterTheIconsPage)
{
    // A page that names itself has no step in that direction: nothing comes before Welcome, and
    // Progress, Fail and Finish show neither button.
    const struct {
        const char* what;
        TWizardPage from;
        bool readMe;
        Expected next;
        Expected back;
    } cases[] = {
        {"welcome with a read-me", wpWelcome, true, wpReadMe, wpWelcome},
        {"welcome without a read-me", wpWelcome, false, wpType, wpWelcome},
        {"read-me", wpReadMe, true, wpType, wpWelcome},
        {"type page with a read-me", wpType, true, wpPaths, wpReadMe},
        {"type page without a read-me", wpType, false, wpPaths, wpWelcome},
        {"paths page goes back to the type page", wpPaths, false, kUnreached, wpType},
        {"icons page goes back to the paths page", wpIcons, false, kUnreached, wpPaths},
        {"user page", wpUser, false, wpReady, kUnreached},
        {"ready page starts the run", wpReady, false, wpProgress, kUnreached},
        {"progress page", wpProgress, false, wpProgress, wpProgress},
        {"fail page", wpFail, false, wpFail, wpFail},
        {"finish page", wpFinish, false, wpFinish, wpFinish},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (TSetupType type : {stFull, stCommon, stAddUser, stUpdateCommon, stUpdateUser}) {
            SCOPED_TRACE(type);
            // Bit 0 skips the shortcuts, bit 1 skips the user name and bit 2 stands for a found
            // user section. The value 5, binary 101, means no shortcuts and a user section found.
            for (int flags = 0; flags < 8; ++flags) {
                const TFlowFacts facts = Facts(type, flags & 1, flags & 2, flags & 4, c.readMe);
                SCOPED_TRACE(flags);
                ExpectPage(NextPage(c.from, facts), c.next, "next");
                ExpectPage(PreviousPage(c.from, facts), c.back, "back");
            }
        }
    }
}

// The icons page appears for a full installation, one more user and a user update, unless
// shortcuts are skipped. The user page needs a full installation or one more user, a name that is
// not skipped and no user section found. A full installation without shortcuts but with a found
// section thus goes from the paths page straight to Ready.
TEST(PageFlowTest, PagesAfterThePathsPageFollowTypeSkipsAndFoundUserSection)
{
    const struct {
        const char* what;
        TSetupType type;
        bool skipShortcuts;
        bool skipUserName;
        bool foundUser;
        Expected afterPaths;   // "Далее >>" on page 3
        Expected afterIcons;   // "Далее >>" on page 4
        Expected beforeUser;   // "<< Назад" on page 5
        Expected beforeReady;  // "<< Назад" on page 6
    } cases[] = {
        {"full: every page", stFull, false, false, false, wpIcons, wpUser, wpIcons, wpUser},
        {"full: user section found", stFull, false, false, true, wpIcons, wpReady, wpIcons, wpIcons},
        {"full: no user name", stFull, false, true, false, wpIcons, wpReady, wpIcons, wpIcons},
        {"full: no user name, user section found", stFull, false, true, true, wpIcons, wpReady, wpIcons, wpIcons},
        {"full: no shortcuts", stFull, true, false, false, wpUser, kUnreached, wpPaths, wpUser},
        {"full: no shortcuts, user section found", stFull, true, false, true, wpReady, kUnreached, kUnreached,
         wpPaths},
        {"full: no shortcuts, no user name", stFull, true, true, false, wpReady, kUnreached, kUnreached, wpPaths},
        {"full: nothing to ask", stFull, true, true, true, wpReady, kUnreached, kUnreached, wpPaths},
        {"add user: every page", stAddUser, false, false, false, wpIcons, wpUser, wpIcons, wpUser},
        {"add user: user section found", stAddUser, false, false, true, wpIcons, wpReady, wpIcons, wpIcons},
        {"add user: no user name", stAddUser, false, true, false, wpIcons, wpReady, wpIcons, wpIcons},
        {"add user: no shortcuts", stAddUser, true, false, false, wpUser, kUnreached, wpPaths, wpUser},
        {"add user: no shortcuts, user section found", stAddUser, true, false, true, wpReady, kUnreached,
         kUnreached, wpPaths},
        {"add user: no shortcuts, no user name", stAddUser, true, true, false, wpReady, kUnreached, kUnreached,
         wpPaths},
        {"update user: shortcuts, never the user page", stUpdateUser, false, false, false, wpIcons, wpReady,
         kUnreached, wpIcons},
        {"update user: found section", stUpdateUser, false, false, true, wpIcons, wpReady, kUnreached, wpIcons},
        {"update user: no shortcuts", stUpdateUser, true, false, false, wpReady, kUnreached, kUnreached, wpPaths},
        {"update user: no shortcuts, no user name", stUpdateUser, true, true, true, wpReady, kUnreached, kUnreached,
         wpPaths},
        {"common only: straight to ready", stCommon, false, false, false, wpReady, kUnreached, kUnreached, wpPaths},
        {"common only: flags change nothing", stCommon, true, true, true, wpReady, kUnreached, kUnreached, wpPaths},
        {"update common: straight to ready", stUpdateCommon, false, false, false, wpReady, kUnreached, kUnreached,
         wpPaths},
        {"update common: flags change nothing", stUpdateCommon, true, true, false, wpReady, kUnreached, kUnreached,
         wpPaths},
        {"no type: back from ready to paths", stNone, false, false, false, kUnreached, kUnreached, kUnreached,
         wpPaths},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // These steps lie behind the read-me page, so the default without a read-me will do.
        const TFlowFacts facts = Facts(c.type, c.skipShortcuts, c.skipUserName, c.foundUser);
        ExpectPage(NextPage(wpPaths, facts), c.afterPaths, "next from the paths page");
        ExpectPage(NextPage(wpIcons, facts), c.afterIcons, "next from the icons page");
        ExpectPage(PreviousPage(wpUser, facts), c.beforeUser, "back from the user page");
        ExpectPage(PreviousPage(wpReady, facts), c.beforeReady, "back from the ready page");
    }
}

// Turns a way through the wizard into page numbers, so that a failed comparison prints both ways
// in full.
std::string Walk(const std::vector<TWizardPage>& pages)
{
    std::string text;
    for (TWizardPage page : pages)
        text += std::to_string(page) + " ";
    return text;
}

// Whatever the package and the found sections, "<< Назад" from the Ready page
// retraces exactly the pages that "Далее >>" showed.
TEST(PageFlowTest, BackFromTheReadyPageRetracesTheWayForward)
{
    // stNone is left out, because the table above expects no way forward from the paths page for
    // it.
    for (TSetupType type : {stFull, stCommon, stAddUser, stUpdateCommon, stUpdateUser}) {
        // Bit 3 adds the read-me to the three bits used above, which makes 16 sets of facts for
        // each of the 5 types.
        for (int flags = 0; flags < 16; ++flags) {
            const TFlowFacts facts = Facts(type, flags & 1, flags & 2, flags & 4, flags & 8);
            SCOPED_TRACE(std::to_string(type) + " flags " + std::to_string(flags));
            std::vector<TWizardPage> forward {wpWelcome};
            // The longest way is Welcome, ReadMe, Type, Paths, Icons, User, Ready: 7 pages. The
            // bound of 12 leaves room for it and ends the loop if a wrong step goes in circles;
            // the comparison below then fails instead of the test hanging.
            while (forward.back() != wpReady && forward.size() < 12)
                forward.push_back(NextPage(forward.back(), facts));
            std::vector<TWizardPage> backward {wpReady};
            while (backward.back() != wpWelcome && backward.size() < 12)
                backward.push_back(PreviousPage(backward.back(), facts));
            EXPECT_EQ(Walk({forward.rbegin(), forward.rend()}), Walk(backward));
        }
    }
}

TEST(PageFlowTest, ButtonsAndClosingPerPage)
{
    // Before the run, Welcome alone lacks the way back. On Fail and Finish the Cancel button is
    // the only one left, so it gets its own caption and answers Enter.
    const struct {
        TWizardPage page;
        bool back;
        bool forward;
        const char* cancel;  // null: the caption stays "Отмена"
        bool cancelIsDefault;  // Enter presses Cancel rather than "Далее >>"
        TCloseRule close;
    } cases[] = {
        {wpWelcome, false, true, nullptr, false, TCloseRule::AskFirst},
        {wpReadMe, true, true, nullptr, false, TCloseRule::AskFirst},
        {wpType, true, true, nullptr, false, TCloseRule::AskFirst},
        {wpPaths, true, true, nullptr, false, TCloseRule::AskFirst},
        {wpIcons, true, true, nullptr, false, TCloseRule::AskFirst},
        {wpUser, true, true, nullptr, false, TCloseRule::AskFirst},
        {wpReady, true, true, nullptr, false, TCloseRule::AskFirst},
        {wpProgress, false, false, nullptr, false, TCloseRule::Refuse},
        {wpFail, false, false, "Выйти", true, TCloseRule::Close},
        {wpFinish, false, false, "Готово", true, TCloseRule::CloseAndLaunch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const TButtonStates states = ButtonStates(c.page);
        EXPECT_EQ(states.BackShown, c.back);
        EXPECT_EQ(states.ForwardShown, c.forward);
        // Both sides fall back to "Отмена" for a null caption, so null and an explicit "Отмена"
        // pass alike. The std::string on the left makes this a comparison of text and not of
        // pointers.
        EXPECT_EQ(std::string(states.CancelCaption != nullptr ? states.CancelCaption : "Отмена"),
                  c.cancel != nullptr ? c.cancel : "Отмена");
        EXPECT_EQ(states.CancelIsDefault, c.cancelIsDefault);
        EXPECT_EQ(CloseRule(c.page), c.close);
    }
}

} // namespace
} // namespace norva
