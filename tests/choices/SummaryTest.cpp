/*
 * Checks the summary text that is put together from the choices made in the setup. The expected
 * texts come from templates whose %s places are filled in order, and are then joined as heading
 * part, shortcuts part and user name part. Most cases start from one complete set of choices and
 * change a field or two, so a difference in the text points to that field. Separate tests cover
 * the underlined headings and the wording of versions, which the summary of an update contains.
 */
#include "choices/Summary.h"

#include "tests/choices/ExpectedTexts.h"

#include <gtest/gtest.h>

#include <functional>

namespace norva {
namespace {

using test::texts::Fill;

// Lines end in a bare \r, and the underline is as long as the heading above it. The two
// installation paths are indented by three blanks.
constexpr const char* k65295 =
    "Полная установка\r----------------\rОбщий раздел:\r   %s\rПользовательский раздел:\r   %s\r";
constexpr const char* k65267 = "Установка общего раздела\r------------------------\rОбщий раздел:\r   %s\r";
constexpr const char* k65269 =
    "Добавление пользователя\r-----------------------\rОбщий раздел:\r   %s\rПользовательский раздел:\r   %s\r";
// The update texts indent the path by two blanks, not three, and have two blanks inside "Новая
// версия"; both belong to the exact comparison.
constexpr const char* k65271 = "Обновление общего раздела\r-------------------------\rОбщий раздел:\r  %s\r"
                               "Старая версия: %s\rНовая  версия: %s\r";
constexpr const char* k65273 = "Обновление пользовательского раздела\r------------------------------------\r"
                               "Пользовательский раздел:\r  %s\rСтарая версия: %s\rНовая  версия: %s\r";
constexpr const char* k65264 = "Ярлыки в меню \"Программы\":\r   %s\rПапка в меню \"Программы\":\r   %s\r"
                               "Ярлыки на рабочем столе:\r   %s\rЯрлыки в быстром запуске:\r   %s\r";
// Has no \r at its end, unlike the other templates, because the user name closes the text when it
// is shown.
constexpr const char* k65265 = "Имя нового пользователя:\r   %s";

constexpr const char* kCommon = "/srv/zet/";
constexpr const char* kUser = "/home/ivan/zet/";

// A full installation with every choice made: folder box ticked, desktop
// shortcuts, no quick-launch ones.
TSummaryInput Chosen(TSetupType type)
{
    // Fields not set here keep their defaults. The cases rely on these meaning that no user
    // section was found and that neither shortcuts nor the user name are skipped; otherwise the
    // plain "full" case would lose its last parts.
    TSummaryInput in;
    in.Type = type;
    in.CommonPath = kCommon;
    in.UserPath = kUser;
    in.Program.Name = "Зет";
    in.Program.Version = "7.2";
    in.FoundBuild = "7.1";
    in.FolderTicked = true;
    in.ProgramFolder = "Норва Зет";
    in.DesktopShortcuts = true;
    in.QuickLaunchShortcuts = false;
    in.UserName = "Иван Петров";
    return in;
}

// The order is menu shortcuts, folder, desktop, quick launch, which matches the values set in
// Chosen. A change there has to be followed here.
const std::string kShortcuts = Fill(k65264, {"Да", "Норва Зет", "Да", "Нет"});
const std::string kUserLine = Fill(k65265, {"Иван Петров"});

TEST(SummaryTest, TextPerTypeAndChoice)
{
    const struct {
        const char* what;
        TSetupType type;
        // Left empty ({}) where the case uses the choices of Chosen as they are.
        std::function<void(TSummaryInput&)> change;
        std::string expected;
    } cases[] = {
        {"full", stFull, {}, Fill(k65295, {kCommon, kUser}) + kShortcuts + kUserLine},
        {"full without shortcuts", stFull, [](TSummaryInput& in) { in.Program.SkipShortcuts = true; },
         Fill(k65295, {kCommon, kUser}) + kUserLine},
        {"full into a found user section", stFull, [](TSummaryInput& in) { in.Found.User = true; },
         Fill(k65295, {kCommon, kUser}) + kShortcuts},
        {"full without the user name", stFull, [](TSummaryInput& in) { in.Program.SkipUserName = true; },
         Fill(k65295, {kCommon, kUser}) + kShortcuts},
        {"full with neither", stFull,
         [](TSummaryInput& in) {
             // The two switches work independently: each removes its own part, and with both set
             // only the heading and the paths remain.
             in.Program.SkipShortcuts = true;
             in.Program.SkipUserName = true;
         },
         Fill(k65295, {kCommon, kUser})},
        {"folder box unticked: no folder, though the field keeps its name", stFull,
         [](TSummaryInput& in) { in.FolderTicked = false; },
         Fill(k65295, {kCommon, kUser}) + Fill(k65264, {"Нет", "", "Да", "Нет"}) + kUserLine},
        {"blanks around the folder name", stFull, [](TSummaryInput& in) { in.ProgramFolder = "  Норва Зет "; },
         Fill(k65295, {kCommon, kUser}) + kShortcuts + kUserLine},
        {"blanks around the user name", stFull, [](TSummaryInput& in) { in.UserName = " Иван Петров  "; },
         Fill(k65295, {kCommon, kUser}) + kShortcuts + kUserLine},
        {"every shortcut", stFull, [](TSummaryInput& in) { in.QuickLaunchShortcuts = true; },
         Fill(k65295, {kCommon, kUser}) + Fill(k65264, {"Да", "Норва Зет", "Да", "Да"}) + kUserLine},
        {"one more user", stAddUser, {}, Fill(k65269, {kCommon, kUser}) + kShortcuts + kUserLine},
        {"one more user into a found user section without shortcuts", stAddUser,
         [](TSummaryInput& in) {
             // A found user section drops the user name and SkipShortcuts drops the shortcuts, so
             // nothing follows the paths.
             in.Found.User = true;
             in.Program.SkipShortcuts = true;
         },
         Fill(k65269, {kCommon, kUser})},
        {"common only: never shortcuts or a user", stCommon, {}, Fill(k65267, {kCommon})},
        {"update common", stUpdateCommon, {}, Fill(k65271, {kCommon, "7.1", "7.2"})},
        {"update common of a product with a main version", stUpdateCommon,
         [](TSummaryInput& in) { in.Program.ZetVersion = "5"; },
         Fill(k65271, {kCommon, "сборка 7.1", "5, сборка 7.2"})},
        {"update common, no build found", stUpdateCommon,
         [](TSummaryInput& in) {
             // Without a found build the old version is left empty, even though a main version
             // would otherwise put the word "сборка" before it.
             in.Program.ZetVersion = "5";
             in.FoundBuild = "";
         },
         Fill(k65271, {kCommon, "", "5, сборка 7.2"})},
        {"update user ends with the shortcuts", stUpdateUser, {}, Fill(k65273, {kUser, "7.1", "7.2"}) + kShortcuts},
        {"update user without shortcuts", stUpdateUser, [](TSummaryInput& in) { in.Program.SkipShortcuts = true; },
         Fill(k65273, {kUser, "7.1", "7.2"})},
        {"no type", stNone, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh set of choices for each case keeps the change of one case out of the next.
        TSummaryInput in = Chosen(c.type);
        // Calling an empty std::function would throw std::bad_function_call.
        if (c.change)
            c.change(in);
        EXPECT_EQ(SummaryText(in), c.expected);
    }
}

// UTF-8 characters, not bytes.
size_t Characters(const std::string& text)
{
    // Continuation bytes have the form 10xxxxxx and are not counted, so each character counts
    // once, by its first byte. "Да" takes four bytes and gives 2.
    size_t count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

TEST(SummaryTest, HeadingsAreUnderlinedWithOneDashPerCharacter)
{
    // stNone is left out because its header is empty and has no line to measure; it is checked
    // after the loop.
    for (TSetupType type : {stFull, stCommon, stAddUser, stUpdateCommon, stUpdateUser}) {
        SCOPED_TRACE(type);
        const std::string header = SummaryHeader(type);
        const size_t end = header.find('\r');
        // The positions must be real before they are used: std::string::npos + 1 is 0, so the next
        // search would start again from the beginning.
        ASSERT_NE(end, std::string::npos);
        const size_t dashes = header.find('\r', end + 1);
        ASSERT_NE(dashes, std::string::npos);
        // For "Полная установка" the first \r stands at byte 31 and the second at 48, so 48 - 31 -
        // 1 = 16 dashes face 16 characters, although the heading takes 31 bytes.
        EXPECT_EQ(header.substr(end + 1, dashes - end - 1), std::string(Characters(header.substr(0, end)), '-'));
    }
    EXPECT_EQ(SummaryHeader(stNone), "");
}

TEST(SummaryTest, VersionAndFoundBuildAsShown)
{
    const struct {
        const char* what;
        const char* zetVersion;
        const char* version;
        const char* found;
        const char* versionText;
        const char* foundText;
    } cases[] = {
        {"build only", "", "7.2", "7.1", "7.2", "7.1"},
        {"with a main version", "5", "7.2", "7.1", "5, сборка 7.2", "сборка 7.1"},
        {"nothing found", "5", "7.2", "", "5, сборка 7.2", ""},
        {"no build in the package", "5", "", "", "5, сборка ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TProgramInfo info;
        // The main version decides the form of both texts. Without it the build stands alone; with
        // it the word "сборка" is added, and it stays with a blank after it even when the package
        // names no build. An empty found build gives an empty text either way.
        info.ZetVersion = c.zetVersion;
        info.Version = c.version;
        EXPECT_EQ(VersionText(info), c.versionText);
        EXPECT_EQ(FoundBuildText(info, c.found), c.foundText);
    }
    EXPECT_EQ(YesNoText(true), "Да");
    EXPECT_EQ(YesNoText(false), "Нет");
}

} // namespace
} // namespace norva
