#pragma once

#include "choices/SetupType.h"

namespace norva {

// The wizard's pages, in the order of its page book.
enum TWizardPage {
    wpWelcome = 0,
    wpReadMe = 1,
    wpType = 2,
    wpPaths = 3,
    wpIcons = 4,
    wpUser = 5,
    wpReady = 6,
    wpProgress = 7,
    wpFail = 8,
    wpFinish = 9,
};

// What the way through the pages depends on.
struct TFlowFacts {
    bool HasReadMe = false;
    TSetupType Type = stNone;
    bool SkipShortcuts = false;
    bool SkipUserName = false;
    TFoundSections Found;
};

// The Icons page comes after the Paths page for the types that create
// shortcuts, unless the package skips it.
bool IconsPageDue(const TFlowFacts& facts);
// The user's name is asked for a new workplace only: not for an update, not
// for a user section the Paths page found, not when the package skips it.
bool UserPageDue(const TFlowFacts& facts);

// Where "Далее >>" leads once the page's check has passed; the page itself
// where it leads nowhere (pages 7 to 9). Page 6 leads to page 7, where the
// run starts.
TWizardPage NextPage(TWizardPage from, const TFlowFacts& facts);
// Where "<< Назад" leads; the page itself where there is no way back.
TWizardPage PreviousPage(TWizardPage from, const TFlowFacts& facts);

struct TButtonStates {
    bool BackShown;
    bool ForwardShown;
    // The Cancel button's caption; null keeps "Отмена".
    const char* CancelCaption;
    // Enter presses "Далее >>" where it is shown; on the final pages it
    // presses the button that closes the program, and during the run nothing.
    bool CancelIsDefault;
};
TButtonStates ButtonStates(TWizardPage page);

// What an attempt to close the window does on a page.
enum class TCloseRule {
    AskFirst,        // pages 0 to 6: "Прервать установку «%s»?"
    Refuse,          // page 7: the run is going on
    Close,           // page 8
    CloseAndLaunch,  // page 9: closes and starts the product when the user asked for it
};
TCloseRule CloseRule(TWizardPage page);

} // namespace norva
