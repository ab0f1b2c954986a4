#include "registry/ShareRegistry.h"

#include "platform/FileSystem.h"
#include "tests/registry/ChildProcess.h"
#include "tests/registry/ImageBuilder.h"
#include "tests/registry/RegistryFixture.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

class MultiProcessTest : public test::RegistryFixture {
protected:
    std::string File() const { return dir_ / "Profiles.map"; }

    // A second process that opens the registry, writes one value and keeps
    // the registry open until its input closes; answers its "ready" line.
    std::unique_ptr<test::ChildProcess> Holder(const std::string& value)
    {
        auto child = std::make_unique<test::ChildProcess>(
            std::vector<std::string> {REGISTRY_HELPER, "hold", File(), "Норва-Софт\\%Версия%", "Программа", value});
        ready_ = child->ReadLine();
        return child;
    }

    std::string ReadHere()
    {
        TShareRegistry registry(File());
        registry.OpenKey("Норва-Софт\\%Версия%");
        return registry.ReadString("Программа", "нет");
    }

    void WriteFile(const std::string& value)
    {
        dir_.Write("Profiles.map", test::ImageBuilder()
                                       .Node("Норва-Софт", "", 0, 1)
                                       .Node("%Версия%", "", 0, 1)
                                       .Node("Программа", value, 1, 0)
                                       .Bytes());
    }

    std::string ready_;
};

TEST_F(MultiProcessTest, OnlyTheFirstUserLoadsTheFileAndOthersShareItsTree)
{
    WriteFile("с диска");
    auto holder = Holder("из памяти");
    EXPECT_EQ(ready_, "ready 1");
    // The file changes on disk; the live tree does not read it again.
    WriteFile("другой диск");
    {
        TShareRegistry registry(File());
        EXPECT_EQ(registry.UserCount(), 2);
        registry.OpenKey("Норва-Софт\\%Версия%");
        EXPECT_EQ(registry.ReadString("Программа", "нет"), "из памяти");
    }
    holder->CloseInput();
    EXPECT_EQ(holder->Wait(), 0);
    EXPECT_EQ(LeftoverCount(), 0);
    // With every user gone, the next opening reads the file again.
    EXPECT_EQ(ReadHere(), "другой диск");
}

// POSIX counts the live users; Windows keeps the count in the block as the
// family's programs do, where a killed user stays counted while the block
// lasts.
#ifdef _WIN32
constexpr int32_t kCountedWithAKilledUser = 3;
#else
constexpr int32_t kCountedWithAKilledUser = 2;
#endif

TEST_F(MultiProcessTest, AKilledUserCountsAsTheSystemCountsAndItsBlockIsNotReused)
{
    WriteFile("с диска");
    auto holder = Holder("не сохранено");
    ASSERT_EQ(ready_, "ready 1");
    {
        TShareRegistry registry(File());
        registry.OpenKey("Норва-Софт\\%Версия%");
        EXPECT_EQ(registry.ReadString("Программа", "нет"), "не сохранено");
        holder->Kill();
        holder->Wait();
        TShareRegistry newcomer(File());
        EXPECT_EQ(newcomer.UserCount(), kCountedWithAKilledUser);
    }
    // The survivor was the last live user: nothing is left behind.
    EXPECT_EQ(LeftoverCount(), 0);

    // A user that dies alone leaves its segment, but the next one starts afresh.
    holder = Holder("снова не сохранено");
    holder->Kill();
    holder->Wait();
    {
        TShareRegistry registry(File());
        EXPECT_EQ(registry.UserCount(), 1);
        registry.OpenKey("Норва-Софт\\%Версия%");
        EXPECT_EQ(registry.ReadString("Программа", "нет"), "с диска");
    }
    EXPECT_EQ(LeftoverCount(), 0);
}

#ifndef _WIN32
// Windows drops a block with its last handle, also a dead user's.
TEST_F(MultiProcessTest, BlocksOfADeadSoleUserGoWhenAnyRegistryUserStarts)
{
    auto holder = Holder("не сохранено");
    ASSERT_EQ(ready_, "ready 1");
    holder->Kill();
    holder->Wait();
    EXPECT_GT(LeftoverCount(), 0);
    test::ChildProcess other({REGISTRY_HELPER, "allocate", "другой блок"});
    EXPECT_EQ(other.WaitFor(5000), 0);
    EXPECT_EQ(LeftoverCount(), 0);
}
#endif

TEST_F(MultiProcessTest, ValueWrittenByTheToolIsReadByAnotherProcess)
{
    test::ChildProcess set({SETUP_REGISTRY, "set", File(), "Норва-Софт\\%Версия%", "Программа", "7.1\nβ"});
    EXPECT_EQ(set.Wait(), 0);
    EXPECT_EQ(ReadHere(), "7.1\n?");

    test::ChildProcess dump({SETUP_REGISTRY, "dump", File()});
    std::vector<std::string> lines;
    for (std::string line = dump.ReadLine(); !line.empty(); line = dump.ReadLine())
        lines.push_back(line);
    EXPECT_EQ(dump.Wait(), 0);
    EXPECT_EQ(lines, (std::vector<std::string> {"Норва-Софт [key]", "  %Версия% [key]",
                                                "    Программа [string] = 7.1\\n?"}));

    test::ChildProcess get({SETUP_REGISTRY, "get", File(), "Норва-Софт\\%Версия%", "Программа"});
    EXPECT_EQ(get.ReadLine(), "7.1");
    EXPECT_EQ(get.Wait(), 0);

    // Looks that find nothing fail and make nothing: no file for a mistyped
    // path, no key or value in the shared tree.
    const std::string missing = dir_ / "missing.map";
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    const Case failing[] = {
        {"a key outside the root", {SETUP_REGISTRY, "get", File(), "Чужой\\A", "x"}},
        {"a missing key", {SETUP_REGISTRY, "get", File(), "Норва-Софт\\Нет", "x"}},
        {"a missing value", {SETUP_REGISTRY, "get", File(), "Норва-Софт\\%Версия%", "Другая"}},
        {"get from a missing file", {SETUP_REGISTRY, "get", missing, "Норва-Софт", ""}},
        {"dump of a missing file", {SETUP_REGISTRY, "dump", missing}},
        {"a missing template", {SETUP_REGISTRY, "import", File(), dir_ / "missing.~mp"}},
        {"no file", {SETUP_REGISTRY, "dump"}},
        {"no such command", {SETUP_REGISTRY, "frobnicate", File()}},
    };
    for (const Case& c : failing) {
        SCOPED_TRACE(c.what);
        test::ChildProcess tool(c.args);
        EXPECT_EQ(tool.Wait(), 1);
    }
    EXPECT_FALSE(platform::PathExists(missing));
    test::ChildProcess dumpAgain({SETUP_REGISTRY, "dump", File()});
    std::vector<std::string> after;
    for (std::string line = dumpAgain.ReadLine(); !line.empty(); line = dumpAgain.ReadLine())
        after.push_back(line);
    EXPECT_EQ(dumpAgain.Wait(), 0);
    EXPECT_EQ(after, lines);
}

} // namespace
} // namespace norva
