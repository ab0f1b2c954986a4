/*
 * Checks the rules behind the choice pages without any window: which folder or user name a field
 * yields, and whether a page accepts its input. RecordingQuestions takes the user's place; it
 * refuses the topics listed in refused and collects the boxes, so a case can check both the
 * verdict and the exact messages.
 */
#include "choices/ChoicePages.h"

#include "config/DefaultPaths.h"
#include "tests/choices/RecordingQuestions.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace norva {
namespace {

// A recorded message starts with its kind, here "Error: ". A question, as in FolderInUse, has
// "Ask" and its topic in front of the kind.
constexpr const char* kNoFolderName = "Error: Вы не указали имя папки в сисемном меню «Программы».";
constexpr const char* kNoUserName =
    "Error: Укажите, пожалуйста, Ваши имя и фамилию, с тем чтобы программа установки при добавлении нового "
    "пользхователя к общему разделу знала, как его назвать.";

std::string FolderInUse(const std::string& name)
{
    return "Ask ReuseProgramFolder Warning: Папка «" + name +
           "» уже используется. Переназначить в ней ярлыки на новые пути?";
}

TEST(ChoicePagesTest, ProgramFolderIsTheTrimmedNameWhileTheBoxIsTicked)
{
    // Tabs are trimmed like blanks, and blanks inside the name stay.
    EXPECT_EQ(ProgramFolderName(true, "  Норва Зет \t"), "Норва Зет");
    EXPECT_EQ(ProgramFolderName(true, "   "), "");
    EXPECT_EQ(ProgramFolderName(false, "Норва Зет"), "");
}

TEST(ChoicePagesTest, IconsPageNeedsANameAndAsksBeforeReusingAMenuFolder)
{
    // Unknown passes an empty menu path, WithoutFolder a menu directory that is empty, and
    // WithFolder one that already holds Зет.
    enum Menu { Unknown, WithoutFolder, WithFolder };
    const struct {
        const char* what;
        bool ticked;
        const char* field;
        Menu menu;
        // Where this is false and the page is still accepted, the question cannot have been asked,
        // since a refusal would have rejected the page.
        bool reuse;  // the answer to the reuse question
        bool accepted;
        std::vector<std::string> boxes;
    } cases[] = {
        {"no folder wanted needs no name", false, "", WithFolder, true, true, {}},
        {"no folder wanted, a name left in the field", false, "Зет", WithFolder, false, true, {}},
        {"an empty name", true, "", WithFolder, true, false, {kNoFolderName}},
        {"a name of blanks only", true, "   ", WithFolder, true, false, {kNoFolderName}},
        {"the menu folder is unknown", true, "Зет", Unknown, false, true, {}},
        {"a new menu folder", true, "Зет", WithoutFolder, false, true, {}},
        {"an existing menu folder reused", true, "Зет", WithFolder, true, true, {FolderInUse("Зет")}},
        {"an existing menu folder declined", true, "Зет", WithFolder, false, false, {FolderInUse("Зет")}},
        {"blanks around the name", true, "  Зет ", WithFolder, false, false, {FolderInUse("Зет")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TempDir dir;
        // The menu folder as the platform gives it, without a trailing separator.
        const std::string menu = dir / "applications";
        // Creates missing parents too, so the menu directory itself exists in both variants. The
        // folder has the trimmed name, which is why "  Зет " must find it.
        std::filesystem::create_directories(
            test::TempDir::Utf8Path(c.menu == WithFolder ? menu + test::TempDir::Native("/Зет") : menu));
        test::RecordingQuestions questions;
        if (!c.reuse)
            questions.refused = {TTopic::ReuseProgramFolder};
        EXPECT_EQ(ValidateIconsPage(c.ticked, c.field, c.menu == Unknown ? "" : menu, questions), c.accepted);
        EXPECT_EQ(questions.boxes, c.boxes);
    }
}

TEST(ChoicePagesTest, UserPageNeedsANameThatIsNotBlank)
{
    const struct {
        const char* field;
        bool accepted;
    } cases[] = {{"", false}, {"   ", false}, {" Иван Петров ", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        test::RecordingQuestions questions;
        EXPECT_EQ(ValidateUserPage(c.field, questions), c.accepted);
        // An accepted name must show no box at all; a blank one shows exactly one.
        EXPECT_EQ(questions.boxes, c.accepted ? std::vector<std::string> {} : std::vector<std::string> {kNoUserName});
    }
}

TEST(ChoicePagesTest, UserNameIsTheTrimmedFieldElseTheRegisteredOwner)
{
    EXPECT_EQ(UserNameOf("  Иван Петров\t"), "Иван Петров");
    // The expected value comes from RegisteredOwner itself, so the test depends on no particular
    // owner.
    EXPECT_EQ(UserNameOf("   "), RegisteredOwner());
}

} // namespace
} // namespace norva
