/*
 * Works out the wizard's route, its buttons and what closing the window does, purely from the page
 * and the facts passed in. No state is kept between calls, so a changed setup type or a newly
 * found section takes effect at the next step. IconsPageDue and UserPageDue decide which optional
 * pages lie between Paths and Ready.
 */
#include "choices/PageFlow.h"

namespace norva {

bool IconsPageDue(const TFlowFacts& facts)
{
    return Traits(facts.Type).CanShowIconsPage && !facts.SkipShortcuts;
}

bool UserPageDue(const TFlowFacts& facts)
{
    return Traits(facts.Type).CanShowUserPage && !facts.Found.User && !facts.SkipUserName;
}

namespace {

// The first page after the Paths page that the type and the package call for.
TWizardPage AfterPaths(const TFlowFacts& facts)
{
    // Icons is tested first because it precedes User; when neither is due, the way goes straight
    // to Ready.
    if (IconsPageDue(facts))
        return wpIcons;
    if (UserPageDue(facts))
        return wpUser;
    return wpReady;
}

} // namespace

TWizardPage NextPage(TWizardPage from, const TFlowFacts& facts)
{
    switch (from) {
    case wpWelcome: return facts.HasReadMe ? wpReadMe : wpType;
    case wpReadMe: return wpType;
    case wpType: return wpPaths;
    case wpPaths: return AfterPaths(facts);
    case wpIcons: return UserPageDue(facts) ? wpUser : wpReady;
    case wpUser: return wpReady;
    case wpReady: return wpProgress;
    default: return from;
    }
}

TWizardPage PreviousPage(TWizardPage from, const TFlowFacts& facts)
{
    switch (from) {
    case wpReadMe: return wpWelcome;
    case wpType: return facts.HasReadMe ? wpReadMe : wpWelcome;
    case wpPaths: return wpType;
    case wpIcons: return wpPaths;
    case wpUser: return facts.SkipShortcuts ? wpPaths : wpIcons;
    case wpReady:
        // User is tested before Icons, the reverse of AfterPaths, because the way back meets the
        // later page first.
        if (UserPageDue(facts))
            return wpUser;
        return IconsPageDue(facts) ? wpIcons : wpPaths;
    default: return from;
    }
}

TButtonStates ButtonStates(TWizardPage page)
{
    switch (page) {
    case wpWelcome: return {false, true, nullptr, false};
    case wpProgress: return {false, false, nullptr, false};
    case wpFail: return {false, false, "Выйти", true};
    case wpFinish: return {false, false, "Готово", true};
    // ReadMe through Ready end up here; a page added to the enum also gets both buttons unless it
    // has its own case.
    default: return {true, true, nullptr, false};
    }
}

TCloseRule CloseRule(TWizardPage page)
{
    switch (page) {
    case wpProgress: return TCloseRule::Refuse;
    case wpFail: return TCloseRule::Close;
    case wpFinish: return TCloseRule::CloseAndLaunch;
    default: return TCloseRule::AskFirst;
    }
}

} // namespace norva
