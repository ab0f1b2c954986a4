#include "platform/MachineStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>

namespace norva::platform {
namespace {

using test::TempDir;

// Each test gets its own store, so the machine's real one is never touched.
class MachineStoreTest : public testing::Test {
protected:
    void SetUp() override { ::setenv("NORVA_MACHINE_STORE", root_.c_str(), 1); }
    void TearDown() override { ::unsetenv("NORVA_MACHINE_STORE"); }

    TempDir dir_;
    std::string root_ = dir_ / "store/registry";
};

TEST_F(MachineStoreTest, MissingKeyIsNothingMissingValueIsEmpty)
{
    EXPECT_FALSE(ReadMachineValue("Software\\Zet", "CommonPath").has_value());
    ASSERT_TRUE(WriteMachineValue("Software\\Zet", "CommonPath", "/srv/zet/"));
    EXPECT_EQ(ReadMachineValue("Software\\Zet", "UserPath"), std::string());
}

TEST_F(MachineStoreTest, ValuesSurviveAndReplace)
{
    ASSERT_TRUE(WriteMachineValue("Software\\Zet", "CommonPath", "/srv/a/"));
    ASSERT_TRUE(WriteMachineValue("Software\\Zet", "UserPath", "/home/u/Зет/"));
    ASSERT_TRUE(WriteMachineValue("Software\\Zet", "commonpath", "/srv/b/"));
    EXPECT_EQ(ReadMachineValue("SOFTWARE\\zet", "CommonPath"), "/srv/b/");
    EXPECT_EQ(ReadMachineValue("Software\\Zet", "USERPATH"), "/home/u/Зет/");
    EXPECT_FALSE(ReadMachineValue("Software\\Other", "CommonPath").has_value());
}

TEST_F(MachineStoreTest, AwkwardNamesAndValuesRoundTrip)
{
    const std::string values[] = {"", "a=b", "100%", "two\nlines\r\n", "%0A", " blanks "};
    for (const std::string& value : values) {
        ASSERT_TRUE(WriteMachineValue("Software\\A b", "na=me%", value));
        EXPECT_EQ(ReadMachineValue("Software\\A b", "na=me%"), value);
    }
}

TEST_F(MachineStoreTest, KeysStayInsideTheRoot)
{
    const char* keys[] = {"..\\..\\escape", "Software\\..\\..", "/etc\\passwd", ".\\x", "a/../../b"};
    for (const char* key : keys) {
        ASSERT_TRUE(WriteMachineValue(key, "v", key)) << key;
        EXPECT_EQ(ReadMachineValue(key, "v"), key);
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.Path())) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(entry.path().parent_path().string(), root_) << entry.path();
        }
    }
}

TEST_F(MachineStoreTest, DistinctKeysDoNotShareValues)
{
    ASSERT_TRUE(WriteMachineValue("Software\\A\\B", "v", "1"));
    ASSERT_TRUE(WriteMachineValue("Software\\A+B", "v", "2"));
    ASSERT_TRUE(WriteMachineValue("Software\\AB", "v", "3"));
    EXPECT_EQ(ReadMachineValue("Software\\A\\B", "v"), "1");
    EXPECT_EQ(ReadMachineValue("Software\\A+B", "v"), "2");
    EXPECT_EQ(ReadMachineValue("Software\\AB", "v"), "3");
}

TEST_F(MachineStoreTest, RefusedAccessIsSilent)
{
    // The store's root cannot be made: a file stands where its parent should be.
    dir_.Write("store", "not a directory");
    EXPECT_FALSE(WriteMachineValue("Software\\Zet", "CommonPath", "/srv/"));
    EXPECT_FALSE(ReadMachineValue("Software\\Zet", "CommonPath").has_value());
    EXPECT_FALSE(WriteMachineValue("", "CommonPath", "/srv/"));
}

// What an undo needs: whether a value was there at all, its removal, and
// the keys below a key.
TEST_F(MachineStoreTest, ValuesAreToldApartFromEmptyOnesAndCanGo)
{
    ASSERT_TRUE(WriteMachineValue("Software\\Zet", "Empty", ""));
    ASSERT_TRUE(WriteMachineValue("Software\\Zet", "Path", "/srv/"));
    EXPECT_TRUE(MachineValueExists("Software\\Zet", "empty"));
    EXPECT_FALSE(MachineValueExists("Software\\Zet", "Other"));
    EXPECT_FALSE(MachineValueExists("Software\\None", "Path"));

    EXPECT_TRUE(DeleteMachineValue("Software\\Zet", "PATH"));
    EXPECT_FALSE(MachineValueExists("Software\\Zet", "Path"));
    EXPECT_TRUE(DeleteMachineValue("Software\\Zet", "Path"));  // gone already
    EXPECT_TRUE(MachineValueExists("Software\\Zet", "Empty"));
    // The key goes with its last value.
    EXPECT_TRUE(DeleteMachineValue("Software\\Zet", "Empty"));
    EXPECT_FALSE(ReadMachineValue("Software\\Zet", "Empty").has_value());
    EXPECT_TRUE(std::filesystem::is_empty(root_));
}

TEST_F(MachineStoreTest, SubkeysAreListedOneLevelDown)
{
    for (const char* key : {"Uninstall\\Zet", "Uninstall\\Зет Бух", "Uninstall\\Zet\\Deeper", "Uninstallers\\X",
                            "Other\\Zet"})
        ASSERT_TRUE(WriteMachineValue(key, "v", "1"));
    std::vector<std::string> names = MachineSubkeys("UNINSTALL");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"zet", "Зет Бух"}));
    EXPECT_TRUE(MachineSubkeys("Nothing").empty());
}

// A writer killed between writing a key's fresh file and renaming it leaves
// that file; the key's next change takes it away.
TEST_F(MachineStoreTest, WhatACutOffWriteLeftGoesWithTheKeysNextChange)
{
    ASSERT_TRUE(WriteMachineValue("Software\\Zet", "Path", "/srv/"));
    const std::string key = root_ + "/software+zet.key";
    ASSERT_TRUE(std::filesystem::exists(key));
    test::TempDir::Read(key);
    std::ofstream(key + ".~AbC123") << "Path=/half";
    std::ofstream(key + ".~notmine") << "the user's";
    ASSERT_TRUE(DeleteMachineValue("Software\\Zet", "Other"));
    EXPECT_FALSE(std::filesystem::exists(key + ".~AbC123"));
    EXPECT_TRUE(std::filesystem::exists(key + ".~notmine"));
    EXPECT_EQ(ReadMachineValue("Software\\Zet", "Path"), "/srv/");
}

} // namespace
} // namespace norva::platform
