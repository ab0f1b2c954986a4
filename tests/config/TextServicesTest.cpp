// The text services give the same answers on both systems (ICU on Linux,
// the system's own calls on Windows): the registry's Russian order, names
// compared without letter case as packs and ini files compare them, and
// Windows-1251. The same tables run in both builds.
//
// Where the two differ, the cases stay out of the shared tables: Windows
// (and Wine) weigh hyphens and apostrophes less than letters ("word sort"),
// ICU does not, so "co-op" and "coop" may sort apart differently; ICU folds
// "ß" to "ss", Windows' upper case keeps it.
#include "config/IniFile.h"
#include "platform/Text.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norva {
namespace {

int Compare(const std::string& a, const std::string& b)
{
    return platform::CompareRussian(platform::Utf8ToUtf16(a), platform::Utf8ToUtf16(b));
}

TEST(TextServicesTest, RegistryNamesSortAlike)
{
    // Each name sorts before the next: by letter first, lower case before
    // upper case of the same letter, digits before letters, Latin before
    // Cyrillic, a prefix before its longer names, "ё" as "е" unless the
    // names are otherwise equal.
    const std::vector<std::string> ascending = {
        "1С", "2", "Bin", "BIN", "Profiles", "Zet", "zetbuh", "ZetBuh", "база", "База", "Базы", "Документы",
        "ёлка", "Ёлка", "ель", "Журнал", "Пользователи", "Профили", "профиль", "Справочник", "СПРАВОЧНИК",
        "Справочники", "Счета", "Яблоко",
    };
    for (size_t i = 0; i + 1 < ascending.size(); ++i) {
        SCOPED_TRACE(ascending[i] + " < " + ascending[i + 1]);
        EXPECT_LT(Compare(ascending[i], ascending[i + 1]), 0);
        EXPECT_GT(Compare(ascending[i + 1], ascending[i]), 0);
    }
    for (const std::string& name : ascending)
        EXPECT_EQ(Compare(name, name), 0) << name;
}

TEST(TextServicesTest, PackNamesMatchWithoutLetterCase)
{
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"BIN\\ZET.EXE", "bin\\zet.exe", true},
        {"Отчёт.TXT", "отчёт.txt", true},
        {"ЁЛКА", "ёлка", true},
        {"Справочник Счетов.csv", "СПРАВОЧНИК СЧЕТОВ.CSV", true},
        {"Ёлка", "Елка", false},
        {"Отчет", "Отчёт", false},
        {"a.txt", "a.txt ", false},
        {"Bin", "Віn", false},  // Latin B against Cyrillic В
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(platform::FoldCase(c.a) == platform::FoldCase(c.b), c.same);
    }
    EXPECT_EQ(platform::LowerCase("ZETBUH.EXE Отчёт ЁЛКА"), "zetbuh.exe отчёт ёлка");
}

TEST(TextServicesTest, IniKeysMatchWithoutLetterCase)
{
    test::TempDir dir;
    const std::string path = dir.Write("a.ini", platform::Utf8ToCp1251("[Общие]\r\nПуть=C:\\Зет\r\nZet=1\r\n"));
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("ОБЩИЕ", "путь", ""), "C:\\Зет");
    EXPECT_EQ(ini.ReadString("общие", "ZET", ""), "1");
    EXPECT_EQ(ini.ReadString("Общие", "Пуск", "нет"), "нет");
}

TEST(TextServicesTest, Windows1251BothWays)
{
    const struct {
        const char* utf8;
        const char* cp1251;
    } cases[] = {
        {"Установка", "\xD3\xF1\xF2\xE0\xED\xEE\xE2\xEA\xE0"},
        {"Ёё №€", "\xA8\xB8 \xB9\x88"},
        {"plain ASCII", "plain ASCII"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
        EXPECT_EQ(platform::Cp1251ToUtf8(c.cp1251), c.utf8) << c.utf8;
    }
    // What the code page lacks becomes "?", never a look-alike.
    EXPECT_EQ(platform::Utf8ToCp1251("ä中"), "??");
    EXPECT_TRUE(platform::IsValidUtf8("Отчёт"));
    EXPECT_FALSE(platform::IsValidUtf8("\xD0"));
    EXPECT_FALSE(platform::IsValidUtf8("\xC0\xAF"));
    EXPECT_EQ(platform::Utf16ToUtf8(platform::Utf8ToUtf16("Зет 𝄞")), "Зет 𝄞");
}

} // namespace
} // namespace norva
