/*
 * Checks the steps that import the database map's template and record program versions in the map
 * and in the user's registry file. A test makes its package first, then passes a run from Context
 * to a step and reads the resulting registry file and log. The steps depend on files rather than
 * on each other directly: the version step works on the map that the import step creates, and does
 * nothing while there is none.
 */
#include "install/steps/MapImport.h"
#include "install/steps/MapVersion.h"
#include "install/steps/UserRegistry.h"
#include "registry/RegistryError.h"
#include "platform/FileSystem.h"
#include "tests/install/InstallFixture.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using test::InstallFixture;
using test::LogEvents;
using test::PackageItem;
using test::RegistryValues;
using test::TempDir;
namespace fs = std::filesystem;

// In code page 1251, as the template is on disk. The section path and the value's name join into
// one lookup path, Норва-Софт\Базы\Главная.
const std::string kTemplate = Utf8ToCp1251("[Норва-Софт\\Базы]\r\n\"Главная\"=string:\"main.dbf\"\r\n");

class RegistryStepsTest : public InstallFixture {
protected:
    // Each call replaces the run and the log, so a reference from an earlier call must not be used
    // again. Key and version are parameters because they end up as names and values in the
    // registry files.
    TRunContext& Context(TSetupType type, const std::string& programKey = "Zet", const std::string& version = "7")
    {
        plan_ = Plan(type);
        plan_.ProgramKey = programKey;
        plan_.ProgramVersion = version;
        run_ = std::make_unique<TRunContext>(plan_, observer_, Archive(), Ini());
        log_ = std::make_unique<TSetupProtocol>(dir_ / "test.log");
        run_->Log = log_.get();
        return *run_;
    }
    std::string Map() const { return CommonPath() + TempDir::Native("Profiles/Profiles.map"); }
    // Gives the message of a failed step, or a fixed text when the step succeeds, so that an
    // unexpected success shows up as a plain mismatch.
    std::string ErrorOf(TInstallStep&& step, TRunContext& run)
    {
        try {
            step.Run(run);
        } catch (const Exception& e) {
            return e.what();
        }
        return "no error";
    }

    TInstallPlan plan_;
    std::unique_ptr<TRunContext> run_;
    std::unique_ptr<TSetupProtocol> log_;
};

TEST_F(RegistryStepsTest, TheTemplateIsImportedOnlyWhenThePackageAndTheFolderHaveIt)
{
    struct Case {
        const char* what;
        const char* entry; // the template's entry in the package, if any
        bool fileThere;
        bool imported;
    } cases[] = {
        {"entry and file", "common\\Profiles\\Profiles.~mp", true, true},
        {"the entry in another letter case", "COMMON\\profiles\\PROFILES.~MP", true, true},
        {"no entry in the package", nullptr, true, false},
        {"the file is gone", "common\\Profiles\\Profiles.~mp", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The unrelated item keeps the package from being empty in the case without a template
        // entry.
        std::vector<PackageItem> items = {{"common\\x.txt", "x"}};
        if (c.entry != nullptr)
            items.push_back({c.entry, kTemplate});
        MakePackage(items);
        // Clears away the map that an earlier case imported, which would otherwise pass for this
        // case's result.
        fs::remove_all(TempDir::Utf8Path(CommonPath()));
        // No extraction runs here, so the test puts the template in place itself. That lets the
        // package entry and the file on disk vary independently; the import needs both.
        if (c.fileThere)
            dir_.Write("Общий раздел/Profiles/Profiles.~mp", kTemplate);
        TMapImportStep().Run(Context(stCommon));
        EXPECT_EQ(platform::PathExists(Map()), c.imported);
        if (c.imported) {
            EXPECT_EQ(RegistryValues(Map()).at("Норва-Софт\\Базы\\Главная"), "main.dbf");
            EXPECT_EQ(LogEvents(dir_ / "test.log"), std::vector<std::string>{"FileCreated " + Map()});
            // Keeps this case's event out of the log that the next case compares.
            fs::remove(TempDir::Utf8Path(dir_ / "test.log"));
        }
    }
}

TEST_F(RegistryStepsTest, ImportingIntoAnExistingMapMerges)
{
    MakePackage({{"common\\Profiles\\Profiles.~mp", kTemplate}});
    dir_.Write("Общий раздел/Profiles/Profiles.~mp", kTemplate);
    TMapVersionStep().Run(Context(stCommon)); // no map yet: nothing happens
    EXPECT_FALSE(platform::PathExists(Map()));
    TMapImportStep().Run(Context(stCommon));
    // Two products record their versions side by side in the same map. A whole number gets two
    // decimals, so 7 becomes 7.00, while 2.5 is stored as given.
    TMapVersionStep().Run(Context(stCommon, "Zet", "7"));
    TMapVersionStep().Run(Context(stCommon, "Other", "2.5"));
    // Drops the first import's event, so the empty log at the end speaks for the second import
    // alone.
    fs::remove(TempDir::Utf8Path(dir_ / "test.log"));
    TMapImportStep().Run(Context(stUpdateCommon));
    const auto values = RegistryValues(Map());
    EXPECT_EQ(values.at("Норва-Софт\\Базы\\Главная"), "main.dbf");
    EXPECT_EQ(values.at("Норва-Софт\\%Версия%\\Zet"), "7.00");
    EXPECT_EQ(values.at("Норва-Софт\\%Версия%\\Other"), "2.5");
    // A map that was there is not logged again.
    EXPECT_TRUE(LogEvents(dir_ / "test.log").empty());
}

TEST_F(RegistryStepsTest, TheUserRegistryRecordsTheVersion)
{
    MakePackage();
    fs::create_directories(TempDir::Utf8Path(UserPath()));
    TUserRegistryStep().Run(Context(stUpdateUser));
    const std::string pvx = UserPath() + "Profile.pvx";
    EXPECT_EQ(RegistryValues(pvx).at("Норва-Софт\\Zet\\Версия"), "7.00");
    EXPECT_EQ(LogEvents(dir_ / "test.log"), std::vector<std::string>{"FileCreated " + pvx});
    // The second run finds the registry file already there and has to replace the version in it.
    TUserRegistryStep().Run(Context(stUpdateUser, "Zet", "7.5"));
    EXPECT_EQ(RegistryValues(pvx).at("Норва-Софт\\Zet\\Версия"), "7.5");
}

TEST_F(RegistryStepsTest, RegistryFailuresFailTheSteps)
{
    MakePackage({{"common\\Profiles\\Profiles.~mp", kTemplate}});
    fs::create_directories(TempDir::Utf8Path(UserPath()));
    // With entry and file both present the import goes ahead and gets as far as the unreadable
    // map.
    dir_.Write("Общий раздел/Profiles/Profiles.~mp", kTemplate);
    // A file in the way that is no registry file is left as it was.
    const std::string notRegistry(200, 'x');
    dir_.Write("Общий раздел/Profiles/Profiles.map", notRegistry);
    EXPECT_EQ(ErrorOf(TMapImportStep(), Context(stCommon)),
              "Реестр: Файл " + Map() + " не является файлом реестра программных продуктов Норва-Софт");
    EXPECT_EQ(TempDir::Read(Map()), notRegistry);

    // The version step passes over a missing map, so a proper one has to be imported before the
    // bad program key can make it fail.
    fs::remove(TempDir::Utf8Path(Map()));
    TMapImportStep().Run(Context(stCommon));
    EXPECT_EQ(ErrorOf(TMapVersionStep(), Context(stCommon, "Zet#1")), "Реестр: Недопустимое имя раздела 'Zet#1'.");
    EXPECT_EQ(ErrorOf(TUserRegistryStep(), Context(stFull, "Zet#1")),
              "Реестр: Недопустимые символы в имени ключа 'Норва-Софт\\Zet#1'.");
}

} // namespace
} // namespace norva
