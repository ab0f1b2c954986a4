/*
 * Drives TShareRegistry through its public calls on files in a temporary folder: opening keys by
 * path, reading and writing values, importing templates, flushing and reopening. OpenKey sets the
 * current key that ReadString and WriteString then work on, while FindString takes a full path and
 * needs none. Registries opened on one file share one tree, so a test that wants to see what the
 * file holds must first let the earlier registry go. Lines shows the tree as text, and ErrorOf
 * gives the message of a registry error.
 */
#include "registry/ShareRegistry.h"

#include "config/Cp1251.h"
#include "tests/registry/ImageBuilder.h"
#include "tests/registry/RegistryFixture.h"

#include <filesystem>
#include <functional>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace norva {
namespace {

class RegistryKeysTest : public test::RegistryFixture {
protected:
    std::string File() const { return dir_ / "Profile.pvx"; }

    // "name [kind] = value" per node, indented by depth, as the tree walk gives them.
    static std::vector<std::string> Lines(const TShareRegistry& registry)
    {
        std::vector<std::string> lines;
        // The kind is shown even for a bare key, but an empty value adds nothing, so a node
        // holding an empty text looks like one without a value.
        for (const RegistryEntry& entry : registry.Entries())
            lines.push_back(std::string(static_cast<size_t>(entry.depth), ' ') + entry.name + " ["
                            + std::to_string(entry.kind) + "]" + (entry.value.empty() ? "" : " = " + entry.value));
        return lines;
    }

    // Catches registry errors alone. File errors such as EFOpenError pass through, which is why
    // the tests for those use EXPECT_THROW.
    static std::string ErrorOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const ERegistryError& error) {
            return error.what();
        }
        return {};
    }
};

TEST_F(RegistryKeysTest, NewRegistryCreatesTheEmptyFile)
{
    {
        TShareRegistry registry(File());
        EXPECT_EQ(registry.RootName(), "Норва-Софт");
        EXPECT_FALSE(registry.Modified());
    }
    // Read after the registry is gone, so nothing can still be writing the file through it.
    EXPECT_EQ(test::TempDir::Read(File()), test::ImageBuilder().Node("Норва-Софт", "", 0, 0).Bytes());
}

TEST_F(RegistryKeysTest, PathsOpenTheKeyTheyName)
{
    struct Case {
        const char* path;
        std::vector<std::string> tree;
    };
    // Leading, trailing and repeated backslashes do not count, and a path starting with Альфа-Софт
    // leads to the same root, which keeps its name Норва-Софт.
    const Case cases[] = {
        {"Норва-Софт", {"Норва-Софт [0]"}},
        {"\\Норва-Софт\\", {"Норва-Софт [0]"}},
        {"Альфа-Софт\\A", {"Норва-Софт [0]", " A [0]"}},
        {"Норва-Софт\\\\A\\\\\\B", {"Норва-Софт [0]", " A [0]", "  B [0]"}},
        {"Норва-Софт\\A\\B\\", {"Норва-Софт [0]", " A [0]", "  B [0]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A folder of its own for each case: in a shared file the keys of earlier cases would show
        // up in the tree.
        test::TempDir own;
        TShareRegistry registry(own / "r.pvx");
        registry.OpenKey(c.path);
        registry.WriteString("", "здесь");
        std::vector<std::string> expected = c.tree;
        // The empty name stands for the key's own value, so the text lands on the last node of the
        // path and its kind stays 0. For the path to B, the last line "  B [0]" becomes "  B [0] =
        // здесь".
        expected.back() += " = здесь";
        EXPECT_EQ(Lines(registry), expected);
    }
}

TEST_F(RegistryKeysTest, BadPathsAreRefusedAndCreateNothing)
{
    struct Case {
        const char* path;
        const char* message;
    };
    // The first part must be a whole root name, so "Норва" is refused too. The two Japanese
    // characters have no place in cp1251 and come back as one question mark each. Their literal is
    // split because two question marks followed by an apostrophe form a trigraph, which a compiler
    // that honours trigraphs reads as '^'.
    const Case cases[] = {
        {"", "Реестр: Недопустимый ключ реестра ''."},
        {"Другой\\A", "Реестр: Недопустимый ключ реестра 'Другой\\A'."},
        {"Норва", "Реестр: Недопустимый ключ реестра 'Норва'."},
        {"Норва-Софт\\A#B", "Реестр: Недопустимые символы в имени ключа 'Норва-Софт\\A#B'."},
        {"Норва-Софт\\Ёлка", "Реестр: Недопустимые символы в имени ключа 'Норва-Софт\\Ёлка'."},
        {"Норва-Софт\\日本", "Реестр: Недопустимые символы в имени ключа 'Норва-Софт\\?" "?'."},
    };
    TShareRegistry registry(File());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ErrorOf([&] { registry.OpenKey(c.path); }), c.message);
    }
    // One registry serves all the cases, so this single check shows that none of them added a key.
    EXPECT_EQ(Lines(registry), std::vector<std::string> {"Норва-Софт [0]"});
    EXPECT_FALSE(registry.Modified());
}

// Names compare as text, so 10 comes before 2. Upper and lower case of a letter stand together,
// with B between b and c, yet they remain separate keys. Latin names come before Cyrillic ones,
// also where the letters look alike.
TEST_F(RegistryKeysTest, ChildrenAreKeptInNameOrder)
{
    TShareRegistry registry(File());
    for (const char* name : {"b", "а", "B", "a", "c", "Б", "10", "2"})
        registry.OpenKey(std::string("Норва-Софт\\") + name);
    EXPECT_EQ(Lines(registry), (std::vector<std::string> {"Норва-Софт [0]", " 10 [0]", " 2 [0]", " a [0]", " b [0]",
                                                          " B [0]", " c [0]", " а [0]", " Б [0]"}));
}

TEST_F(RegistryKeysTest, FileOrderIsKeptAndLookupsStillWork)
{
    dir_.Write("Profile.pvx", test::ImageBuilder()
                                  .Node("Норва-Софт", "", 0, 2)
                                  .Node("b", "2", 1, 0)
                                  .Node("a", "1", 1, 0)
                                  .Bytes());
    TShareRegistry registry(File());
    registry.OpenKey("Норва-Софт");
    EXPECT_EQ(registry.ReadString("b", "нет"), "2");
    EXPECT_EQ(Lines(registry), (std::vector<std::string> {"Норва-Софт [0]", " b [1] = 2", " a [1] = 1"}));
    // A new child goes before the first one whose name is greater, even in a
    // list that is not in order; with none greater, at the end.
    registry.OpenKey("Норва-Софт\\aa");
    registry.OpenKey("Норва-Софт\\c");
    EXPECT_EQ(Lines(registry), (std::vector<std::string> {"Норва-Софт [0]", " aa [0]", " b [1] = 2", " a [1] = 1", " c [0]"}));
}

// Reading a missing value stores the default, which is why the second read returns 1.2 and not its
// own default, and why a mere read sets Modified.
TEST_F(RegistryKeysTest, ReadStringCreatesMissingValuesThatTheFlushKeeps)
{
    {
        TShareRegistry registry(File());
        registry.OpenKey("Норва-Софт\\%Версия%");
        EXPECT_EQ(registry.ReadString("Программа", "1.2"), "1.2");
        EXPECT_EQ(registry.ReadString("Программа", "другое"), "1.2");
        EXPECT_TRUE(registry.Modified());
        registry.Flush();
        EXPECT_FALSE(registry.Modified());
        // Flush clears Modified at once, but the writing may still be under way; the file can be
        // relied on only after this wait.
        EXPECT_TRUE(registry.WaitForFlushes());
    }
    // The first registry has gone out of scope, so this one has to load the file. With the first
    // still attached it would see the shared tree and prove nothing about the flush.
    TShareRegistry reopened(File());
    reopened.OpenKey("Норва-Софт\\%Версия%");
    EXPECT_EQ(reopened.ReadString("Программа", ""), "1.2");
}

// Both the empty name and (По умолчанию) address the key's own value, so the second write replaces
// the first. K keeps its kind 2, while the named value N goes from kind 2 to kind 1 when written.
TEST_F(RegistryKeysTest, DefaultValueKeepsTheKindAndNamedValuesBecomeStrings)
{
    dir_.Write("Profile.pvx", test::ImageBuilder()
                                  .Node("Норва-Софт", "", 0, 1)
                                  .Node("K", "", 2, 1)
                                  .Node("N", "5", 2, 0)
                                  .Bytes());
    TShareRegistry registry(File());
    registry.OpenKey("Норва-Софт\\K");
    registry.WriteString("(По умолчанию)", "по умолчанию");
    registry.WriteString("", "пусто");
    EXPECT_EQ(registry.ReadString("(По умолчанию)", ""), "пусто");
    registry.WriteString("N", "6");
    EXPECT_EQ(Lines(registry), (std::vector<std::string> {"Норва-Софт [0]", " K [2] = пусто", "  N [1] = 6"}));
}

TEST_F(RegistryKeysTest, WritingTheStoredTextChangesNothing)
{
    TShareRegistry registry(File());
    registry.OpenKey("Норва-Софт\\A");
    registry.WriteString("x", "1");
    registry.Flush();
    EXPECT_TRUE(registry.WaitForFlushes());
    registry.WriteString("x", "1");
    EXPECT_FALSE(registry.Modified());
    // A stored empty text is a value, not a missing one: writing it counts as a change, and the
    // read below returns it instead of the default.
    registry.WriteString("x", "");
    EXPECT_TRUE(registry.Modified());
    EXPECT_EQ(registry.ReadString("x", "не то"), "");
}

// The limit of 1024 holds for each name and each value on its own, not for the path: the key of
// 1024 letters opens although its whole path has 1035. ReadString falls under it as well, because
// it would store the default.
TEST_F(RegistryKeysTest, TextsLongerThanTheFileHoldsAreRefusedAndLeaveNothing)
{
    const std::string longest(1024, 'z');
    const std::string tooLong(1025, 'z');
    const std::string templ = dir_.Write("long.~mp", Utf8ToCp1251("[Норва-Софт\\Т]\r\n\"v\"=string:\"" + tooLong + "\"\r\n"));
    {
        TShareRegistry registry(File());
        registry.OpenKey("Норва-Софт\\A");
        registry.WriteString("самое длинное", longest);
        registry.OpenKey("Норва-Софт\\" + longest);
        registry.Flush();
        ASSERT_TRUE(registry.WaitForFlushes());

        const struct {
            const char* what;
            std::function<void()> action;
            std::string message;
        } cases[] = {
            {"write", [&] { registry.WriteString("x", tooLong); }, "Реестр: Значение 'x' длиннее 1024 символов"},
            {"read default", [&] { registry.ReadString("y", tooLong); }, "Реестр: Значение 'y' длиннее 1024 символов"},
            {"key", [&] { registry.OpenKey("Норва-Софт\\" + tooLong); }, "Реестр: Имя раздела длиннее 1024 символов"},
            {"value name", [&] { registry.WriteString(tooLong, "1"); }, "Реестр: Имя раздела длиннее 1024 символов"},
            {"import", [&] { registry.ImportText(templ); }, "Реестр: Значение 'v' длиннее 1024 символов"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            // Every case starts from A, since the longest key was opened before the loop and the
            // key and import cases open paths of their own.
            registry.OpenKey("Норва-Софт\\A");
            EXPECT_EQ(ErrorOf(c.action), c.message);
        }
        // Nothing of the refused writes is left, not even the value nodes.
        EXPECT_EQ(Lines(registry), (std::vector<std::string> {"Норва-Софт [0]", " A [0]", "  самое длинное [1] = " + longest,
                                                              " " + longest + " [0]", " Т [0]"}));
        registry.Flush();
        ASSERT_TRUE(registry.WaitForFlushes());
    }
    // The file can be read back.
    TShareRegistry reopened(File());
    reopened.OpenKey("Норва-Софт\\A");
    EXPECT_EQ(reopened.ReadString("самое длинное", ""), longest);
}

#ifdef _WIN32
// Windows file names ignore letter case: every spelling of one file is one
// tree, as the family's programs share it under the upper-cased name.
TEST_F(RegistryKeysTest, EverySpellingOfAFileSharesItsTree)
{
    // The value is not flushed here, so the other spellings can find it only by attaching to the
    // same tree.
    TShareRegistry lower(dir_ / "case.map");
    lower.OpenKey("Норва-Софт\\A");
    lower.WriteString("x", "строчные");
    std::string slashed = dir_ / "case.map";
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    for (const std::string& spelling : {dir_ / "CASE.MAP", dir_ / "./sub/../Case.Map", slashed}) {
        SCOPED_TRACE(spelling);
        TShareRegistry other(spelling);
        // Two at every turn, because the registry of the previous spelling is destroyed at the end
        // of its pass.
        EXPECT_EQ(other.UserCount(), 2);
        other.OpenKey("Норва-Софт\\A");
        EXPECT_EQ(other.ReadString("x", "нет"), "строчные");
    }
}
#else
TEST_F(RegistryKeysTest, FilesDifferingInLetterCaseHaveTreesOfTheirOwn)
{
    TShareRegistry lower(dir_ / "case.map");
    TShareRegistry upper(dir_ / "CASE.map");
    lower.OpenKey("Норва-Софт\\A");
    lower.WriteString("x", "строчные");
    upper.OpenKey("Норва-Софт\\A");
    // The default comes back, so the text written through the other file is not in this tree.
    EXPECT_EQ(upper.ReadString("x", "нет"), "нет");
    EXPECT_EQ(lower.UserCount(), 1);
    // One file by other paths is one tree.
    ASSERT_EQ(::symlink((dir_ / "case.map").c_str(), (dir_ / "link.map").c_str()), 0);
    TShareRegistry linked(dir_ / "link.map");
    TShareRegistry dotted(dir_ / "./sub/../case.map");
    // The link and the dotted path join the first registry, which makes three users; the registry
    // on CASE.map is not among them.
    EXPECT_EQ(lower.UserCount(), 3);
    linked.OpenKey("Норва-Софт\\A");
    EXPECT_EQ(linked.ReadString("x", "нет"), "строчные");
}
#endif

TEST_F(RegistryKeysTest, ValueOperationsNeedAnOpenKey)
{
    TShareRegistry registry(File());
    registry.OpenKey("Норва-Софт\\A");
    registry.CloseKey();
    EXPECT_EQ(ErrorOf([&] { registry.WriteString("x", "1"); }), "Реестр: Нет открытого ключа");
    EXPECT_EQ(ErrorOf([&] { registry.ReadString("x", "1"); }), "Реестр: Нет открытого ключа");
    registry.OpenKey("Норва-Софт");
    // A value is a node like a key, so its name obeys the same rules and the message speaks of a
    // section.
    EXPECT_EQ(ErrorOf([&] { registry.WriteString("a#b", "1"); }), "Реестр: Недопустимое имя раздела 'a#b'.");
}

// The result is the path of the first section. N, written before as a string, takes the template's
// text and kind 2, M is left out because of its type memo, and the default value gives Базы the
// text 7 but leaves its kind 0. A section without values still creates its key, here under the
// common root.
TEST_F(RegistryKeysTest, ImportMergesTemplateSectionsIntoTheTree)
{
    const std::string templ = dir_.Write("map.~mp", Utf8ToCp1251("[Норва-Софт\\Базы]\r\n"
                                                                "\"Путь\"=string:\"C:\\Data\"\r\n"
                                                                "\"N\"=integer:5\r\n"
                                                                "\"M\"=memo:x\r\n"
                                                                "\"(По умолчанию)\"=integer:7\r\n"
                                                                "[Альфа-Софт\\Пусто]\r\n"));
    TShareRegistry registry(File());
    registry.OpenKey("Норва-Софт\\Базы");
    registry.WriteString("N", "старое");
    EXPECT_EQ(registry.ImportText(templ), "Норва-Софт\\Базы");
    EXPECT_TRUE(registry.Modified());
    EXPECT_EQ(Lines(registry), (std::vector<std::string> {"Норва-Софт [0]", " Базы [0] = 7", "  N [2] = 5",
                                                          "  Путь [1] = C:\\Data", " Пусто [0]"}));
}

TEST_F(RegistryKeysTest, ImportOfABadSectionRaisesTheKeyError)
{
    const std::string empty = dir_.Write("empty.~mp", "no sections\n");
    const std::string bad = dir_.Write("bad.~mp", "[Other\\Key]\n\"a\"=s:1\n");
    TShareRegistry registry(File());
    // A template without any section is no error; it yields an empty path.
    EXPECT_EQ(registry.ImportText(empty), "");
    EXPECT_EQ(ErrorOf([&] { registry.ImportText(bad); }), "Реестр: Недопустимый ключ реестра 'Other\\Key'.");
    EXPECT_THROW(registry.ImportText(dir_ / "missing.~mp"), EFOpenError);
}

#ifndef _WIN32
// A FIFO would hang the reader and /dev/zero would fill the memory: neither
// opens, as a registry file or as a template.
TEST_F(RegistryKeysTest, OnlyAPlainFileIsRead)
{
    const std::string fifo = dir_ / "fifo.~mp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Tests the registry file itself through a link, so a check that looked at the link and not at
    // its target would not be enough.
    std::filesystem::create_symlink("/dev/zero", File());
    EXPECT_THROW(TShareRegistry registry(File()), EFOpenError);
    // Removes the link, not the device, and frees the path for the ordinary file that the next
    // registry creates.
    std::filesystem::remove(File());
    TShareRegistry registry(File());
    EXPECT_THROW(registry.ImportText(fifo), EFOpenError);
    EXPECT_THROW(registry.ImportText("/dev/zero"), EFOpenError);
}
#endif

TEST_F(RegistryKeysTest, DamagedFileFailsTheOpeningAndLeavesNoBlock)
{
    // The root promises three children and the file ends after one. The failed load must also take
    // away the shared block, or the next user would attach to a half-built tree.
    dir_.Write("Profile.pvx", test::ImageBuilder().Node("Норва-Софт", "", 0, 3).Node("a", "", 0, 0).Bytes());
    EXPECT_THROW(TShareRegistry registry(File()), ERegistryError);
    EXPECT_EQ(LeftoverCount(), 0);
    EXPECT_THROW(TShareRegistry(dir_ / "no-folder/x.pvx"), EFCreateError);
}

TEST_F(RegistryKeysTest, FindStringLooksWithoutCreatingAnything)
{
    TShareRegistry registry(File());
    registry.OpenKey("Норва-Софт\\%Версия%");
    registry.WriteString("ZetBuh", "7.15");
    // With no key open, the lookups below depend on their own paths alone.
    registry.CloseKey();
    const std::vector<std::string> before = Lines(registry);

    // What OpenKey or WriteString would refuse, such as a foreign root or a '#' in the name, is
    // simply not found here and raises nothing.
    const struct {
        const char* key;
        const char* name;
        std::optional<std::string> found;
    } cases[] = {
        {"Норва-Софт\\%Версия%", "ZetBuh", "7.15"},
        {"\\Норва-Софт\\%Версия%\\", "ZetBuh", "7.15"},
        {"Норва-Софт\\%Версия%", "Other", std::nullopt},
        {"Норва-Софт\\Нет\\Глубже", "ZetBuh", std::nullopt},
        {"Другой\\%Версия%", "ZetBuh", std::nullopt},
        {"Норва-Софт\\%Версия%", "bad#name", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " / " + c.name);
        EXPECT_EQ(registry.FindString(c.key, c.name), c.found);
    }
    EXPECT_EQ(Lines(registry), before);
}

} // namespace
} // namespace norva
