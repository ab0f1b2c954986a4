/*
 * Runs the setup program as a separate process with an extract switch and a target directory, then
 * judges it by its exit code and by what lies on disk. Before each test the fixture builds a
 * product tree, a package made from it and a copy of the program in a temporary directory. The
 * Boolean parameter selects a solid or a per-entry pack, so the tests are instantiated for both
 * kinds. Tests of failures damage, replace or remove parts of that package before they start the
 * program.
 */
#include "pack/LzmaArchive.h"
#include "platform/FileSystem.h"
#include "tests/app/RunProgram.h"
#include "tests/pack/PackBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unchangeable.h"

#include <gtest/gtest.h>
#include <chrono>
#include <map>
#include <sys/stat.h>

namespace norva {
namespace {

using test::RunProgram;
using test::TempDir;
namespace fs = std::filesystem;

// Kind, contents and modification time of everything below a directory.
std::map<std::string, std::string> Tree(const std::string& root)
{
    // Keys are relative paths in a sorted map, so two trees compare equal whatever their location
    // or the order in which the file system lists them. Directories count by presence alone; their
    // times are left out.
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        struct stat info {};
        ::stat(entry.path().c_str(), &info);
        tree[fs::relative(entry.path(), root).string()] =
            entry.is_directory() ? "dir" : TempDir::Read(entry.path()) + " @" + std::to_string(info.st_mtime);
    }
    return tree;
}

// A product tree, the package made from it, and the setup program beside the package.
class BatchExtractTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        source_ = dir_ / "product";
        // The tree mixes a long run of one byte, Cyrillic names, an empty file and an empty
        // directory, so that an entry without data must survive the round trip as well.
        dir_.Write("product/common/Bin/zet.exe", std::string(200000, 'z') + "end");
        dir_.Write("product/common/Profiles/Профили.ini", "[Профиль]\r\nИмя=Иванов\r\n");
        dir_.Write("product/user/empty.txt", "");
        fs::create_directories(source_ + "/user/Пустая папка");
        // Times are set after everything is written, since later writes would change them. They
        // depend on the path's length, so files with paths of different lengths get different
        // times and a single time given to all would show.
        for (const auto& entry : fs::recursive_directory_iterator(source_))
            platform::SetDosDateTime(entry.path(), 0x5A8B6000 + 2 * static_cast<uint32_t>(entry.path().string().size()));

        fs::create_directories(package_);
        fs::copy_file(NORVA_SETUP_EXE, setup_);
        dir_.Write("package/_setup.ini", "[Common]\r\n");
        TLZMAArchive pack(package_ + "/_setup.dat");
        pack.SetSolid(GetParam());
        std::vector<fs::path> paths;
        for (const auto& entry : fs::recursive_directory_iterator(source_))
            paths.push_back(entry.path());
        // Sorting puts a directory before its contents ("common" before "common/Bin") and makes
        // the pack's order independent of the directory listing.
        std::sort(paths.begin(), paths.end());
        for (const fs::path& path : paths) {
            std::string name = fs::relative(path, source_).string();
            // Entry names in the pack use backslashes: common/Bin/zet.exe is stored as
            // common\Bin\zet.exe.
            std::replace(name.begin(), name.end(), '/', '\\');
            if (fs::is_directory(path))
                pack.AddDirectory(name, platform::faDirectory, *platform::GetDosDateTime(path));
            else
                pack.AddFile(path, name);
        }
        pack.Close();
    }

    // Must stay the first member: the initializers of package_ and setup_ build on it, in the
    // order of declaration.
    TempDir dir_;
    std::string source_;
    std::string package_ = dir_ / "package";
    std::string setup_ = package_ + "/setup";
};

TEST_P(BatchExtractTest, UnpacksTheWholePackageIntoANewDirectory)
{
    const std::string target = dir_ / "out/with/new parents";
    // ASSERT, because after a failed run the target may not exist and listing it would throw.
    ASSERT_EQ(RunProgram(setup_, {"-e", target}), 0);
    EXPECT_EQ(Tree(target), Tree(source_));
}

TEST_P(BatchExtractTest, RelativeTargetIsBelowTheCurrentDirectory)
{
    ASSERT_EQ(RunProgram(setup_, {"/E", "out"}, dir_.Path()), 0);
    EXPECT_EQ(Tree(dir_ / "out"), Tree(source_));
}

TEST_P(BatchExtractTest, FailuresEndWithExitCodeOne)
{
    // A plain file stands where the third run below needs a directory, so its target cannot be
    // created.
    dir_.Write("a file", "in the way");
    EXPECT_EQ(RunProgram(setup_, {"-e", ""}), 1);
    EXPECT_EQ(RunProgram(setup_, {"/E"}), 1);
    EXPECT_EQ(RunProgram(setup_, {"-e", dir_ / "a file/below"}), 1);

    // Damaged compressed data: the extraction fails part way.
    std::fstream pack(package_ + "/_setup.dat", std::ios::in | std::ios::out | std::ios::binary);
    // Opening with in as well as out keeps the file's contents; out alone would empty it. Eight
    // bytes are replaced in place and the size stays the same.
    pack.seekp(100);
    pack.write("\xFF\x00\xFF\x00\xFF\x00\xFF\x00", 8);
    // Closing writes the buffered bytes out before the program reads the file.
    pack.close();
    EXPECT_EQ(RunProgram(setup_, {"-e", dir_ / "damaged"}), 1);

    fs::remove(package_ + "/_setup.dat");
    EXPECT_EQ(RunProgram(setup_, {"-e", dir_ / "nothing"}), 1);
}

TEST_P(BatchExtractTest, AnExtractionErrorIsToldNamingTheEntry)
{
    test::PackEntry cut("common\\Bin\\zet.exe", "program");
    // The entry claims 1048576 bytes while its contents are the 7 of "program".
    cut.size = 1 << 20;  // more than the stream holds
    const struct {
        const char* what;
        test::PackEntry entry;
        const char* message;  // the start of the line told
    } cases[] = {
        {"a stream cut short", cut, "Ошибка: common\\Bin\\zet.exe: lzma: Compressed data is corrupted ("},
        {"a refused name", {"common\\..\\..\\evil.txt", "evil"},
         "Ошибка: Недопустимое имя файла в архиве «common\\..\\..\\evil.txt»\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A good entry comes before the bad one, so the message has to name the entry that failed
        // and not simply the first.
        test::WriteFile(package_ + "/_setup.dat", test::BuildPack(2, GetParam(), {{"common\\a.txt", "a"}, c.entry}));
        const std::string errors = dir_ / "errors.txt";
        EXPECT_EQ(RunProgram(setup_, {"-e", dir_ / "out"}, {}, std::chrono::minutes(1), errors), 1);
        const std::string told = TempDir::Read(errors);
        // rfind from position 0 tests for a prefix. The first message stops at "(" and leaves the
        // detail after it open; the second includes the line end and so fixes the whole line. The
        // count below makes sure that nothing else was told.
        EXPECT_EQ(told.rfind(c.message, 0), 0u) << told;
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    }
}

TEST_P(BatchExtractTest, APackageWithoutItsConfigurationIsMissing)
{
    fs::remove(package_ + "/_setup.ini");
    EXPECT_EQ(RunProgram(setup_, {"-e", dir_ / "out"}), 1);
    // The target must not even be created, so the program has to notice the missing configuration
    // before it prepares the directory.
    EXPECT_FALSE(fs::exists(dir_ / "out"));
}

TEST_P(BatchExtractTest, UnpacksFromAPackageThatCannotBeWritten)
{
    // Named so that it lives to the end of the test, past the program's run.
    const test::Unchangeable locked(package_ + "/_setup.dat");
    if (!locked.Active())
        GTEST_SKIP() << "this file system cannot lock a file";
    ASSERT_EQ(RunProgram(setup_, {"-e", dir_ / "out"}), 0);
    EXPECT_EQ(Tree(dir_ / "out"), Tree(source_));
}

TEST_P(BatchExtractTest, NeverWritesOutsideTheTargetNorOntoThePackage)
{
    // A link where the package's "common" folder goes, and a pack with an
    // entry named like itself unpacked into its own folder.
    fs::create_directories(dir_ / "out");
    fs::create_directories(dir_ / "elsewhere");
    // Unpacking common\Bin\zet.exe through this link would land in "elsewhere", which must still
    // be empty afterwards.
    fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "out/common");
    EXPECT_EQ(RunProgram(setup_, {"-e", dir_ / "out"}), 1);
    EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));

    const test::Bytes pack = test::BuildPack(2, GetParam(), {{"_setup.dat", "not a pack"}});
    test::WriteFile(package_ + "/_setup.dat", pack);
    EXPECT_EQ(RunProgram(setup_, {"-e", package_}), 1);
    // The target is the package's own folder, so the entry would replace the very pack being read;
    // its bytes must be unchanged.
    EXPECT_EQ(test::ReadFile(package_ + "/_setup.dat"), pack);
}

TEST_P(BatchExtractTest, OtherStartsOpenTheWizardInsteadOfUnpacking)
{
    if (GetParam())
        GTEST_SKIP() << "the kind of pack plays no part here";
    // Without a dash or with a second character that selects nothing, the
    // wizard starts: the program waits for its window instead of ending.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"e", dir_ / "x"}, {"--e", dir_ / "x"}}) {
        // Here -1 stands for a program that was still running when the 1.5 seconds were over; an
        // exit code of 0 or 1 would mean that it took the arguments for an extraction.
        EXPECT_EQ(RunProgram(setup_, arguments, {}, std::chrono::milliseconds(1500)), -1);
    }
    ::unsetenv("QT_QPA_PLATFORM");
    EXPECT_FALSE(fs::exists(dir_ / "x"));
}

// testing::Bool gives false and true, so test names end in "/PerEntry" and "/Solid".
INSTANTIATE_TEST_SUITE_P(Kinds, BatchExtractTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Solid" : "PerEntry"; });

} // namespace
} // namespace norva
