#include "platform/MachineStore.h"
#include "tests/support/Environment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#ifdef _WIN32
#include <windows.h>
#endif

namespace norva::platform {
namespace {

using test::TempDir;

// Each test gets its own store (on Windows a key of its own below
// HKEY_CURRENT_USER), so the machine's real one is never touched.
class MachineStoreTest : public testing::Test {
protected:
    void SetUp() override { test::SetEnvironment("NORVA_MACHINE_STORE", root_); }
    void TearDown() override { test::UnsetEnvironment("NORVA_MACHINE_STORE"); }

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

#ifndef _WIN32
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

#endif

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
#ifdef _WIN32
    // A key name of more than 255 characters cannot be made.
    test::SetEnvironment("NORVA_MACHINE_STORE", std::string(300, 'k'));
#else
    // The store's root cannot be made: a file stands where its parent should be.
    dir_.Write("store", "not a directory");
#endif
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
    EXPECT_TRUE(MachineSubkeys("Software").empty());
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

#ifndef _WIN32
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
#endif

#ifdef _WIN32
// Without the stand-in the store is HKEY_LOCAL_MACHINE in its 32-bit view,
// where the family's 32-bit programs read: below WOW6432Node as the 64-bit
// view names it, and nothing in the 64-bit view's own Software key.
TEST(MachineStoreOnTheSystemRegistry, ValuesGoToThe32BitView)
{
    const std::string key = "Software\\NorvaSoft\\Test " + std::to_string(::GetCurrentProcessId());
    ASSERT_TRUE(WriteMachineValue(key, "CommonPath", "C:\\Зет\\"));
    EXPECT_EQ(ReadMachineValue(key, "CommonPath"), "C:\\Зет\\");
    const auto opens = [&](const std::wstring& path, REGSAM view) {
        HKEY opened = nullptr;
        const bool found = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | view, &opened) == ERROR_SUCCESS;
        if (found)
            ::RegCloseKey(opened);
        return found;
    };
    const std::wstring name = L"NorvaSoft\\Test " + std::to_wstring(::GetCurrentProcessId());
    EXPECT_TRUE(opens(L"Software\\WOW6432Node\\" + name, KEY_WOW64_64KEY));
    EXPECT_FALSE(opens(L"Software\\" + name, KEY_WOW64_64KEY));
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, (L"Software\\WOW6432Node\\" + name).c_str());
}
#endif

} // namespace
} // namespace norva::platform
