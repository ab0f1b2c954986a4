#include "tests/install/HeldElsewhere.h"

#include "install/JournalStore.h"
#include "tests/support/SecondProcess.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>

namespace norva::test {

namespace {

constexpr const char* kJournalVariable = "NORVA_JOURNAL_TO_HOLD";

// The second process: holds the journal, says whether it could, and keeps
// it until its input closes or it is killed.
TEST(HeldElsewhere, AJournalHeldByAProcessOfItsOwn)
{
    const char* journal = std::getenv(kJournalVariable);
    if (journal == nullptr || *journal == '\0')
        GTEST_SKIP() << "the other process of the tests that need a live run";
    const TJournalHold hold = TJournalHold::TryExisting(journal);
    std::cout << (hold.Held() ? "held" : "free") << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
}

} // namespace

std::unique_ptr<ChildProcess> JournalHeldElsewhere(const std::string& journalFile)
{
    auto child = StartTestCase("HeldElsewhere.AJournalHeldByAProcessOfItsOwn", {}, {{kJournalVariable, journalFile}});
    EXPECT_EQ(AnswerOf(*child, {"held", "free"}), "held") << journalFile;
    return child;
}

} // namespace norva::test
