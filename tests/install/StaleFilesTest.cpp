// An update takes away what the previous installation put there and the new
// build no longer carries, unless the user changed it since.
#include "install/InstallRun.h"
#include "install/JournalStore.h"
#include "platform/FileSystem.h"
#include "tests/install/InstallFixture.h"
#include "tests/support/TreeSnapshot.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using test::InstallFixture;
using test::PackageItem;
using test::Snapshot;
using test::TempDir;
namespace fs = std::filesystem;

std::vector<PackageItem> WithFiles(std::vector<PackageItem> items)
{
    std::vector<PackageItem> product = test::ProductItems();
    product.insert(product.end(), items.begin(), items.end());
    return product;
}

class StaleFilesTest : public InstallFixture {
protected:
    // Runs the update; the run stays for a rollback.
    TRunState Update(const std::vector<PackageItem>& items, TSetupType type = stUpdateUser)
    {
        MakePackage(items);
        plan_ = Plan(type);
        run_.reset();
        run_ = std::make_unique<TInstallRun>(plan_, observer_, Archive(), Ini());
        return run_->Execute();
    }

    TInstallPlan plan_;
    std::unique_ptr<TInstallRun> run_;
};

TEST_F(StaleFilesTest, FilesTheNewBuildDropsGoToBackupsUnlessTheUserChangedThem)
{
    const std::string bin = UserPath() + TempDir::Native("Bin/");
    const struct {
        const char* what;
        // What happens to the old build's translation file before the update.
        std::function<void()> meanwhile;
        // The new build's entry for it, if any.
        std::optional<PackageItem> carried;
        bool stays;
        bool reported;
    } cases[] = {
        {"dropped, unchanged", [] {}, std::nullopt, false, false},
        {"dropped, changed by the user", [&] { dir_.Write("Рабочее место/Bin/ru.lng", "мой перевод"); }, std::nullopt,
         true, true},
        {"carried on under another letter case", [] {}, PackageItem{"user\\Bin\\RU.LNG", "новый перевод"}, true,
         false},
        {"dropped, the installation made before journals were kept",
         [&] { fs::remove_all(dir_ / "state"); }, std::nullopt, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(TempDir::Utf8Path(UserPath()));
        fs::remove_all(dir_ / "state");
        ASSERT_EQ(Update(WithFiles({{"user\\Bin\\ru.lng", "перевод"}}), stFull), TRunState::Finished);
        c.meanwhile();
        const std::string content = TempDir::Read(bin + "ru.lng");
        ASSERT_EQ(Update(c.carried ? WithFiles({*c.carried}) : test::ProductItems()), TRunState::Finished);
        EXPECT_EQ(platform::PathExists(bin + "ru.lng"), c.stays);
        if (!c.stays) {
            EXPECT_EQ(TempDir::Read(bin + "ru.bkp"), content);
        }
        EXPECT_EQ(run_->KeptChangedFiles(), c.reported ? std::vector<std::string>{bin + "ru.lng"}
                                                      : std::vector<std::string>{});
    }
}

TEST_F(StaleFilesTest, TheRollbackOfAFailedUpdateBringsTheDroppedFilesBack)
{
    ASSERT_EQ(Update(WithFiles({{"user\\Bin\\ru.lng", "перевод"}, {"user\\Help\\old.hlp", "справка"}}), stFull),
              TRunState::Finished);
    // A registry file that is none fails the update after the stale files went.
    dir_.Write("Рабочее место/Profile.pvx", "no registry file");
    const auto broken = Snapshot(UserPath());
    ASSERT_EQ(Update(test::ProductItems()), TRunState::Failed);
    EXPECT_FALSE(platform::PathExists(UserPath() + TempDir::Native("Bin/ru.lng")));
    EXPECT_FALSE(platform::PathExists(UserPath() + TempDir::Native("Help/old.hlp")));
    EXPECT_EQ(run_->RollBack({}).Failed, std::vector<std::string>{});
    EXPECT_EQ(Snapshot(UserPath()), broken);
}

} // namespace
} // namespace norva
