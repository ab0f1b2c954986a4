// Putting a registry file's earlier image back into the shared tree, as the
// rollback of an installation does for the programs attached to it.
#include "registry/RegistryImage.h"
#include "registry/ShareRegistry.h"

#include "platform/FileSystem.h"

#include "tests/registry/ChildProcess.h"
#include "tests/registry/ImageBuilder.h"
#include "tests/registry/RegistryFixture.h"
#include "tests/registry/StructureCheck.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using test::ImageBuilder;

// The tree as "depth name [kind] = value" lines, pre-order.
std::vector<std::string> Lines(const TShareRegistry& registry)
{
    std::vector<std::string> lines;
    for (const RegistryEntry& entry : registry.Entries())
        lines.push_back(std::to_string(entry.depth) + " " + entry.name + " [" + std::to_string(entry.kind) + "] = " +
                        entry.value);
    return lines;
}

class RestoreImageTest : public test::RegistryFixture {
protected:
    std::string File() const { return dir_ / "Profiles.map"; }

    // The map before an installation: a version key and a database key in
    // the file's own order, which is not the sorted one.
    std::string Before() const
    {
        return ImageBuilder()
            .Node("Норва-Софт", "", 0, 2)
            .Node("Базы", "", 0, 2)
            .Node("Главная", "main.dbf", 1, 0)
            .Node("Архив", "old.dbf", 1, 0)
            .Node("%Версия%", "", 0, 1)
            .Node("Zet", "7.00", 1, 0)
            .Bytes();
    }

    // What an installation does to it in the shared tree.
    static void Install(TShareRegistry& registry)
    {
        registry.OpenKey("Норва-Софт\\%Версия%");
        registry.WriteString("Zet", "8.00");
        registry.OpenKey("Норва-Софт\\Базы\\Новая");
        registry.WriteString("Путь", "new.dbf");
        registry.WriteString("(По умолчанию)", "ключ со значением");
        registry.OpenKey("Норва-Софт\\Базы");
        registry.WriteString("Главная", "main2.dbf");
        registry.CloseKey();
    }
};

TEST_F(RestoreImageTest, TheSharedTreeTakesTheImagesNodesValuesAndOrder)
{
    dir_.Write("Profiles.map", Before());
    TShareRegistry reference(File());
    const std::vector<std::string> before = Lines(reference);

    TShareRegistry attached(File());
    Install(attached);
    ASSERT_NE(Lines(attached), before);
    TShareRegistry restoring(File());
    restoring.RestoreImage(Before());
    EXPECT_EQ(Lines(attached), before);
    EXPECT_EQ(Lines(restoring), before);
    // Every node and text of the installation is freed, nothing else: the
    // block stays sound, and what the installation does next works as before.
    TShareMemManager block(platform::CanonicalPath(File()), TShareRegistry::kDefaultSize);
    const std::vector<std::string> problems = test::CheckStructure(block, false);
    EXPECT_TRUE(problems.empty()) << problems.front();
    Install(attached);
    restoring.RestoreImage(Before());
    EXPECT_EQ(Lines(attached), before);
}

TEST_F(RestoreImageTest, ADamagedImageChangesNothing)
{
    dir_.Write("Profiles.map", Before());
    TShareRegistry attached(File());
    Install(attached);
    const std::vector<std::string> installed = Lines(attached);
    for (const std::string& image : {std::string("not a registry"), Before().substr(0, Before().size() - 3)}) {
        EXPECT_THROW(attached.RestoreImage(image), std::exception);
        EXPECT_EQ(Lines(attached), installed);
    }
}

// A program of the product keeps the map open in a process of its own while
// the rollback puts the old tree back; it sees the old tree then.
TEST_F(RestoreImageTest, AnotherAttachedProcessSeesTheRestoredTree)
{
    dir_.Write("Profiles.map", Before());
    test::ChildProcess program(
        std::vector<std::string>{REGISTRY_HELPER, "hold", File(), "Норва-Софт\\%Версия%", "Программа", "своё"});
    ASSERT_EQ(program.ReadLine(), "ready 1");
    {
        TShareRegistry run(File());
        Install(run);
    }
    {
        TShareRegistry rollback(File());
        ASSERT_EQ(rollback.UserCount(), 2);
        rollback.RestoreImage(Before());
    }
    // The program's block is what a new user attaches to.
    TShareRegistry later(File());
    EXPECT_EQ(later.FindString("Норва-Софт\\%Версия%", "Zet"), "7.00");
    EXPECT_EQ(later.FindString("Норва-Софт\\%Версия%", "Программа"), std::nullopt);
    EXPECT_EQ(later.FindString("Норва-Софт\\Базы", "Главная"), "main.dbf");
    EXPECT_FALSE(later.FindString("Норва-Софт\\Базы\\Новая", "Путь").has_value());
    program.CloseInput();
    EXPECT_EQ(program.Wait(), 0);
}

} // namespace
} // namespace norva
