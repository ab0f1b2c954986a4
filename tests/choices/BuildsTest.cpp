/*
 * Checks how two builds are ordered, which form a single build has, and how the build of an
 * installed common or user section is found. The ordering tables go through ExpectOrder, which
 * tries every pair in both directions. The lookups run on sections written into temporary
 * directories; for the common section, the state before and after is compared as well, because
 * looking must not change an installation.
 */
#include "choices/Builds.h"

#include "tests/choices/InstalledSections.h"
#include "tests/registry/RegistryFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <vector>

namespace norva {
namespace {

struct BuildPair {
    const char* what;
    const char* a;
    const char* b;
    int expected;  // of CompareBuilds(a, b); the other way round the opposite
};

// The sign is turned round for the swapped call, so CompareBuilds must return exactly -1, 0 or 1;
// a result of 2 would fail even where the order is right.
void ExpectOrder(const std::vector<BuildPair>& pairs)
{
    for (const BuildPair& c : pairs) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CompareBuilds(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(CompareBuilds(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(BuildsTest, CompareBuildsAsNumbersToTwoDecimalsElseAsText)
{
    // Numbers are rounded to hundredths before they are compared, with halves going to the even
    // one: 7.125 becomes 7.12 and 7.375 becomes 7.38. 7.135 and 7.145 have no exact binary form,
    // yet both must give 7.14 as their decimal digits demand. A value that rounds to zero counts
    // as text: "0" is a prefix of "0.00" and so smaller, and "0.004" is above " 5" because the
    // digit 0 sorts after a blank.
    ExpectOrder({
        {"a later hundredth", "7.2", "7.15", 1},
        {"comma and point are one separator", "7,2", "7.20", 0},
        {"a trailing zero changes nothing", "7.1", "7.10", 0},
        {"one hundredth apart", "7.1", "7.11", -1},
        {"whole numbers", "8", "7.99", 1},
        {"blanks around are ignored", " 7.2 ", "7.20", 0},
        {"a tab is a blank too", "\t7,2", "7.2", 0},
        {"a half rounds down to the even hundredth", "7.125", "7.12", 0},
        {"... and up to the even one", "7.375", "7.38", 0},
        {"a half above an even hundredth", "7.145", "7.14", 0},
        {"a half below an even hundredth", "7.135", "7.14", 0},
        {"less than half a hundredth apart", "7.104", "7.1", 0},
        {"more than half a hundredth apart", "7.106", "7.1", 1},
        {"not a number: texts byte by byte", "7.15.1", "7.2", -1},
        {"not a number on the right", "7.2", "7.2.1", -1},
        {"a prefix is smaller", "7.15", "7.15.1", -1},
        {"both empty", "", "", 0},
        {"empty against a number", "", "7.2", -1},
        {"zero compares as text", "0", "0.00", -1},
        {"below half a hundredth is zero, so text", "0.004", " 5", 1},
        {"text with blanks keeps them", " abc", "abc", -1},
        {"letter case counts", "B", "a", -1},
        {"bytes above 127 sort after letters", "сборка", "z", 1},
        {"same text", "beta", "beta", 0},
    });
}

// Builds as people number them: three or more parts compare as numbers, part
// by part, when both sides have that form; every other pair keeps the rules
// above.
TEST(BuildsTest, DottedBuildsCompareAsNumbersPartByPart)
{
    // The number of parts changes the outcome: 1.10.0 is above 1.9.0 since 10 exceeds 9, but 1.10
    // is below 1.9 since 1.10 is less than 1.90. The 21-digit part against 20 nines overflows 64
    // bits, so parts cannot be converted to integers. In the text rows the first differing byte
    // decides: 5.2.1. is below 5.2.10 because a point sorts before 0.
    ExpectOrder({
        {"a two-digit minor after a one-digit one", "1.10.0", "1.9.0", 1},
        {"a longer last part", "5.2.1000", "5.2.999", 1},
        {"the first differing part decides", "6.0.0", "5.99.99", 1},
        {"a missing part counts as 0", "5.2.1048", "5.2.1048.0", 0},
        {"... also at the end of a longer build", "5.2.1048.1", "5.2.1048", 1},
        {"leading zeros are ignored", "5.02.0100", "5.2.100", 0},
        {"a part of zeros is 0", "5.00.1", "5.0.1", 0},
        {"the same build", "5.2.1048", "5.2.1048", 0},
        {"commas count as points", "5,2,1048", "5.2.1048", 0},
        {"blanks around are ignored", " 1.10.0\t", "1.9.0", 1},
        {"parts longer than any integer type", "1.2.100000000000000000000", "1.2.99999999999999999999", 1},
        {"one side dotted, one decimal: texts", "5.10", "5.9.1", -1},
        {"... and the other way round", "7.2", "7.15.1", 1},
        {"two parts stay decimal numbers", "1.10", "1.9", -1},
        {"an empty part is no dotted build: texts", "5..1.2", "5.2.1", -1},
        {"a trailing point is no dotted build: texts", "5.2.1.", "5.2.10", -1},
        {"a letter in a part: texts", "5.2.10b", "5.2.9", -1},
        {"a sign is no digit: texts", "+5.2.1", "5.2.1", -1},
        {"a build against an empty text", "1.0.0", "", 1},
    });
}

TEST(BuildsTest, BuildFormTellsHowABuildCompares)
{
    // A form is judged from one build alone, while the comparison needs the same numeric form on
    // both sides: 7.2 is Decimal and 7.15.1 is Dotted, so that pair is compared as text.
    const struct {
        const char* build;
        TBuildForm form;
    } cases[] = {
        {"5.2.1048", TBuildForm::Dotted},   {"1.10.0.7", TBuildForm::Dotted}, {"5,2,1048", TBuildForm::Dotted},
        {"7.15", TBuildForm::Decimal},      {"7,2", TBuildForm::Decimal},     {"8", TBuildForm::Decimal},
        {"5.2.", TBuildForm::Text},         {"beta", TBuildForm::Text},       {"", TBuildForm::Text},
        {"0", TBuildForm::Text},            {"0.00", TBuildForm::Text},       {"7.2-rc1", TBuildForm::Text},
    };
    // The quotes make an empty build visible in a failure message.
    for (const auto& c : cases)
        EXPECT_EQ(BuildForm(c.build), c.form) << '"' << c.build << '"';
}

// Every file below a folder with its contents, to see that looking changed nothing.
std::map<std::string, std::string> Snapshot(const std::string& root)
{
    // The map sorts by path, so the unspecified order of directory iteration cannot make two equal
    // trees differ. Folders get an entry too, which reveals even an empty one that a lookup
    // created.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        files[entry.path().string()] = entry.is_regular_file() ? test::TempDir::Read(entry.path().string()) : "<dir>";
    return files;
}

class InstalledCommonBuildTest : public test::RegistryFixture {};

TEST_F(InstalledCommonBuildTest, ReadsTheProgramsValueAndCreatesNothing)
{
    const struct {
        const char* what;
        std::function<void(const std::string&)> install;
        const char* expected;
    } cases[] = {
        {"the build of the program key", [](const std::string& d) { test::WriteCommonSection(d, "Zet", "7.15"); },
         "7.15"},
        {"another program's build only",
         [](const std::string& d) { test::WriteCommonSection(d, "Other", "3.0"); }, ""},
        {"no version key",
         [](const std::string& d) {
             // The name and build are there, but under the users key. The empty answer expected
             // shows that a matching value name elsewhere in the map does not count.
             test::WriteProfilesFile(d);
             TShareRegistry map(d + "Profiles/Profiles.map");
             map.OpenKey("Норва-Софт\\Пользователи");
             map.WriteString("Zet", "7.15");
             map.Flush();
             // The map has to be written before the first Snapshot, or a late write would look
             // like a change made by the lookup. A failed ASSERT leaves only this lambda, not the
             // test.
             ASSERT_TRUE(map.WaitForFlushes());
         },
         ""},
        {"no map beside the profiles file", [](const std::string& d) { test::WriteProfilesFile(d); }, ""},
        {"only the users table", [](const std::string& d) { test::WriteUsersTable(d); }, ""},
        {"a damaged map",
         [](const std::string& d) {
             // The damaged map and the empty one below must also keep their bytes: the lookup
             // answers with an empty build and repairs nothing.
             test::WriteProfilesFile(d);
             test::WriteBytes(d + "Profiles/Profiles.map", "this is no registry file at all");
         },
         ""},
        {"an empty map file",
         [](const std::string& d) {
             test::WriteProfilesFile(d);
             test::WriteBytes(d + "Profiles/Profiles.map", "");
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TempDir dir;
        // The path ends with a slash because the setup steps append names such as
        // Profiles/Profiles.map directly.
        const std::string common = dir.Path() + "/";
        c.install(common);
        const auto before = Snapshot(dir.Path());
        EXPECT_EQ(InstalledCommonBuild(common, "Zet"), c.expected);
        EXPECT_EQ(Snapshot(dir.Path()), before);
        EXPECT_EQ(LeftoverCount(), 0);
    }
}

TEST_F(InstalledCommonBuildTest, LookingLeavesTheMapsTreeAsItWas)
{
    const std::string common = dir_.Path() + "/";
    test::WriteCommonSection(common, "Other", "3.0");
    // Lists the map as the registry class reads it, one text per entry: depth 1, name Zet and
    // value 3.0 would give "1 Zet=3.0". The depth makes an entry that moved to another level show
    // up.
    const auto tree = [&] {
        std::vector<std::string> names;
        // Opened within the lambda, so that this test holds no registry object of its own while
        // InstalledCommonBuild runs.
        TShareRegistry map(common + "Profiles/Profiles.map");
        for (const RegistryEntry& entry : map.Entries())
            names.push_back(std::to_string(entry.depth) + " " + entry.name + "=" + entry.value);
        return names;
    };
    const auto before = tree();
    ASSERT_EQ(InstalledCommonBuild(common, "Zet"), "");
    EXPECT_EQ(tree(), before);
}

TEST(InstalledUserBuildTest, VersionOfTheLaunchedProgram)
{
    const struct {
        const char* what;
        const char* launchAfterRun;
        const char* programFile;  // below the user directory; null for none
        const char* contents;     // a build for a program with a version, else plain bytes
        bool withVersion;
        // The build comes back as it is written in the program: 7,20 keeps its comma and its zero.
        // A missing file and one without a version both give an empty text.
        const char* expected;
    } cases[] = {
        {"the program's file version", "%UserPath%Bin\\Zet.exe", "Bin/Zet.exe", "7.2.1", true, "7.2.1"},
        {"a deeper folder", "%UserPath%Bin\\Sub\\Zet.exe", "Bin/Sub/Zet.exe", "7,20", true, "7,20"},
        {"no program file", "%UserPath%Bin\\Zet.exe", nullptr, "", false, ""},
        {"a file without a version", "%UserPath%Bin\\Zet.exe", "Bin/Zet.exe", "MZ but nothing more", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TempDir dir;
        // %UserPath% is followed directly by Bin in the launch setting, so the directory must
        // bring its own slash. The setting's backslashes have to lead to the file created with
        // forward slashes.
        const std::string user = dir.Path() + "/";
        if (c.programFile != nullptr && c.withVersion)
            test::WriteProgram(user + c.programFile, c.contents);
        else if (c.programFile != nullptr)
            test::WriteBytes(user + c.programFile, c.contents);
        EXPECT_EQ(InstalledUserBuild(c.launchAfterRun, user), c.expected);
    }
}

} // namespace
} // namespace norva
