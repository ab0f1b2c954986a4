/*
 * Checks how a setup pack is unpacked into a common and a user directory, how replaced files are
 * backed up and brought back, and how a run ends when it is cancelled or fails. Most tests write a
 * real pack with MakePack into a temporary directory, open it as TSetupDat, run ExtractSections
 * and compare the disk, the logged events and the Extracted list. For a file the tests pin down
 * this order: unpack to a ".~~~" name, move an existing target to a backup name, rename, then
 * record in Extracted. RestoreBackups works from that record, so it has to follow ExtractSections
 * on the same object.
 */
#include "config/SetupPackage.h"
#include "pack/LzmaProgress.h"
#include "pack/SetupDat.h"
#include "platform/FileSystem.h"
#ifndef _WIN32
#include "tests/support/FileSizeLimit.h"
#endif
#include "tests/support/Noise.h"
#include "tests/support/TempDir.h"
#include "tests/support/TreeSnapshot.h"
#include "tests/support/Unchangeable.h"

#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace norva {
namespace {

using test::Noise;
using test::Snapshot;
using test::TempDir;
using test::Unchangeable;
namespace fs = std::filesystem;

// One fixed stamp for every packed file and folder, so that dates on disk can be compared for
// equality after extraction.
constexpr uint32_t kDosTime = 0x5A8B6000;

struct Item {
    std::string name; // "\"-name; a trailing "\" makes a directory entry
    std::string content;
};

// Builds a pack through the archive's own writer.
std::string MakePack(const TempDir& dir, const std::vector<Item>& items, bool solid, const std::string& file = "p.dat")
{
    // Sources go to src/0, src/1 and so on, so the name inside the pack never has to be a valid or
    // unique name on the disk. The pack is closed before its path is returned, because callers
    // open it for reading at once.
    const std::string path = dir / file;
    TLZMAArchive pack(path);
    // Has to be chosen before the first entry is added. The tests run with both settings because a
    // solid pack and a per-entry pack must give the same result.
    pack.SetSolid(solid);
    int n = 0;
    for (const Item& item : items) {
        if (!item.name.empty() && item.name.back() == '\\') {
            pack.AddDirectory(item.name.substr(0, item.name.size() - 1), platform::faDirectory, kDosTime);
        } else {
            const std::string source = dir.Write("src/" + std::to_string(n++), item.content);
            // The date is set before AddFile, since the entry is expected to carry the date of its
            // source file.
            platform::SetDosDateTime(source, kDosTime);
            pack.AddFile(source, item.name);
        }
    }
    pack.Close();
    return path;
}

// Puts files and folders into one list, so a test can check the order between the two kinds and
// not just that each event came.
class RecordingLog : public TExtractionLog {
public:
    void LogFileExtracted(const std::string& path) override { events.push_back("file " + path); }
    void LogFolderCreated(const std::string& path) override { events.push_back("folder " + path); }
    std::vector<std::string> events;
};

// Finds leftovers of extraction anywhere below the root. An unfinished file carries the ".~~~"
// extension in place of its own, so an empty result means that no run left a partial file behind.
std::vector<std::string> TemporaryFiles(const std::string& root)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() == ".~~~")
            found.push_back(entry.path().string());
    }
    return found;
}

// The mixed case shows that a section is recognised without regard to case. Only the letters are
// matched, and one more character is dropped with them: "commonfiles\x.txt" loses "commonf" and
// lands in "iles\x.txt". "other\" belongs to neither section and must not be installed.
const std::vector<Item> kSections = {
    {"common\\", ""},
    {"common\\Bin\\", ""},
    {"COMMON\\Bin\\x.exe", "new exe"},
    {"other\\skip.txt", "not installed"},
    {"Common\\readme.txt", "common read-me"},
    {"user\\Data\\", ""},
    {"User\\Data\\cfg.ini", "[A]\r\nk=1\r\n"},
    {"commonfiles\\x.txt", "prefix only"},
    {"user\\Данные.txt", "Кириллица"},
};

TEST(SetupDatTest, SectionSizesCountFilesByNamePrefix)
{
    TempDir dir;
    const TSetupDat pack(MakePack(dir, kSections, false));
    // "new exe" has 7 bytes, "common read-me" 14 and "prefix only" 11, the last one counted
    // because its name merely begins with "common". Folders add nothing.
    EXPECT_EQ(pack.CommonSize, 7 + 14 + 11);
    // The INI text is 10 bytes with its two line ends. The Cyrillic text is measured with size()
    // because the total counts bytes, not letters.
    EXPECT_EQ(pack.UserSize, 10 + std::string("Кириллица").size());
}

// Runs each test once for a per-entry pack and once for a solid one. dir_ must stay the first
// member, as the two paths are built from it.
class SectionsTest : public testing::TestWithParam<bool> {
protected:
    TempDir dir_;
    std::string common_ = dir_ / "Common Path";
    std::string user_ = dir_ / "User Path";
};

TEST_P(SectionsTest, InstallsEachSectionUnderItsDirectory)
{
    TSetupDat pack(MakePack(dir_, kSections, GetParam()));
    RecordingLog log;
    pack.Log = &log;
    // One path is given without a trailing separator and the other with one; both forms must lead
    // to the same kind of target names.
    pack.ExtractSections(common_, TempDir::Native(user_ + "/"));

    const std::map<std::string, std::string> files = {
        {TempDir::Native(common_ + "/Bin/x.exe"), "new exe"},
        {TempDir::Native(common_ + "/readme.txt"), "common read-me"},
        {TempDir::Native(common_ + "/iles/x.txt"), "prefix only"},
        {TempDir::Native(user_ + "/Data/cfg.ini"), "[A]\r\nk=1\r\n"},
        {TempDir::Native(user_ + "/Данные.txt"), "Кириллица"},
    };
    for (const auto& [file, content] : files)
        EXPECT_EQ(TempDir::Read(file), content) << file;
    EXPECT_FALSE(fs::exists(dir_ / "other"));
    EXPECT_EQ(platform::GetDosDateTime(TempDir::Native(common_ + "/Bin/x.exe")), kDosTime);
    // Folders keep their stored date although files went into them later.
    EXPECT_EQ(platform::GetDosDateTime(TempDir::Native(common_ + "/Bin")), kDosTime);
    EXPECT_EQ(platform::GetDosDateTime(TempDir::Native(user_ + "/Data")), kDosTime);

    // Events come in pack order. Only folders that have an entry of their own are reported: "iles"
    // and the user directory itself are created on the way to a file or subfolder and give no
    // event.
    const std::vector<std::string> expected = {
        "folder " + TempDir::Native(common_ + "/"),           "folder " + TempDir::Native(common_ + "/Bin/"),     "file " + TempDir::Native(common_ + "/Bin/x.exe"),
        "file " + TempDir::Native(common_ + "/readme.txt"),   "folder " + TempDir::Native(user_ + "/Data/"),      "file " + TempDir::Native(user_ + "/Data/cfg.ini"),
        "file " + TempDir::Native(common_ + "/iles/x.txt"),   "file " + TempDir::Native(user_ + "/Данные.txt"),
    };
    EXPECT_EQ(log.events, expected);
    // Stops the test on a wrong count, since the loop below indexes Extracted by the positions of
    // the expected list. Both records must agree entry by entry.
    ASSERT_EQ(pack.Extracted.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], (pack.Extracted[i].Entry->IsDirectory() ? "folder " : "file ") + pack.Extracted[i].FileName);
}

TEST_P(SectionsTest, EmptyPathLeavesItsSectionOut)
{
    TSetupDat pack(MakePack(dir_, kSections, GetParam()));
    pack.ExtractSections("", user_);
    EXPECT_FALSE(fs::exists(common_));
    EXPECT_EQ(TempDir::Read(TempDir::Native(user_ + "/Данные.txt")), "Кириллица");
    // The Data folder, cfg.ini and the Cyrillic file; entries of the skipped section are not
    // recorded.
    EXPECT_EQ(pack.Extracted.size(), 3u);

    pack.ExtractSections(common_, "");
    EXPECT_EQ(TempDir::Read(TempDir::Native(common_ + "/iles/x.txt")), "prefix only");
    // Two folders and three files of the common section. Without the reset the count would be 8.
    EXPECT_EQ(pack.Extracted.size(), 5u); // emptied at the start of each run
}

TEST_P(SectionsTest, ExistingFoldersAreNeitherTouchedNorRecorded)
{
    // Creates both the common directory and Bin, the two folders the pack has entries for. The
    // first event must then be the file x.exe, with no folder event before it.
    fs::create_directories(TempDir::Native(common_ + "/Bin"));
    TSetupDat pack(MakePack(dir_, kSections, GetParam()));
    RecordingLog log;
    pack.Log = &log;
    pack.ExtractSections(common_, "");
    EXPECT_EQ(log.events.front(), "file " + TempDir::Native(common_ + "/Bin/x.exe"));
}

TEST_P(SectionsTest, ReplacedFilesGetNumberedBackups)
{
    // Both names differ only in extension, so they compete for the same backup names and also for
    // the same temporary name x.~~~. The stale x.~~~ written below must not stop either of them.
    TSetupDat pack(MakePack(dir_, {{"common\\x.exe", "v2"}, {"common\\x.doc", "doc"}}, GetParam()));
    dir_.Write("Common Path/x.exe", "v1");
    dir_.Write("Common Path/x.doc", "old doc");
    dir_.Write("Common Path/x.~~~", "stale temporary");

    pack.ExtractSections(common_, "");
    EXPECT_EQ(TempDir::Read(TempDir::Native(common_ + "/x.bkp")), "v1");
    EXPECT_EQ(TempDir::Read(TempDir::Native(common_ + "/x.bk0")), "old doc"); // files differing in extension share the sequence
    EXPECT_EQ(pack.Extracted[0].BackupName, TempDir::Native(common_ + "/x.bkp"));
    pack.ExtractSections(common_, "");
    // In the second run x.bkp and x.bk0 are taken, so the installed "v2" moves to x.bk1. Earlier
    // backups are never overwritten.
    EXPECT_EQ(TempDir::Read(TempDir::Native(common_ + "/x.bk1")), "v2");
    EXPECT_EQ(TempDir::Read(TempDir::Native(common_ + "/x.exe")), "v2");
    EXPECT_TRUE(TemporaryFiles(dir_.Path()).empty());
}

// Names the two runs, since the bare parameter would only show as an index.
INSTANTIATE_TEST_SUITE_P(Kinds, SectionsTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Solid" : "PerEntry"; });

// Candidates are tried in a fixed order: .bkp first, then .bk followed by a hexadecimal number
// counting up from 0. After .bkF comes .bk10, so the extension grows longer instead of the search
// giving up.
TEST(SetupDatTest, BackupNameIsTheFirstFreeCandidate)
{
    struct Case {
        std::vector<std::string> taken;
        const char* expected;
    } cases[] = {
        {{}, "a.bkp"},
        {{"a.bkp"}, "a.bk0"},
        {{"a.bkp", "a.bk0", "a.bk1"}, "a.bk2"},
        {{"a.bkp", "a.bk0", "a.bk1", "a.bk2", "a.bk3", "a.bk4", "a.bk5", "a.bk6", "a.bk7", "a.bk8", "a.bk9"}, "a.bkA"},
        {{"a.bkp", "a.bk0", "a.bk1", "a.bk2", "a.bk3", "a.bk4", "a.bk5", "a.bk6", "a.bk7", "a.bk8", "a.bk9", "a.bkA",
          "a.bkB", "a.bkC", "a.bkD", "a.bkE", "a.bkF"},
         "a.bk10"},
        {{"a.bkp/"}, "a.bk0"}, // a folder takes the name too
    };
    TLZMAFileInfo entry;
    for (const Case& c : cases) {
        // A fresh directory for each case, otherwise backups of the previous case would take names
        // in this one.
        TempDir dir;
        dir.Write("a.txt", "original");
        // A trailing slash in the list asks for a folder of that name, anything else for a file.
        for (const std::string& name : c.taken) {
            if (name.back() == '/')
                fs::create_directory(dir / name);
            else
                dir.Write(name, "older");
        }
        std::string backup;
        ASSERT_TRUE(TSetupDat::BackupFile(dir / "a.txt", entry, backup)) << c.expected;
        EXPECT_EQ(backup, dir / c.expected);
        // The original must be moved, not copied: its content is found under the new name and the
        // old name is free.
        EXPECT_EQ(TempDir::Read(backup), "original");
        EXPECT_FALSE(fs::exists(dir / "a.txt"));
    }
}

TEST(SetupDatTest, NothingToBackUp)
{
    TempDir dir;
    TLZMAFileInfo file;
    TLZMAFileInfo folder;
    folder.Attributes = TLZMAFileInfo::kDirectoryAttribute;
    fs::create_directory(dir / "d");
    // Starts with a leftover value to prove that the call clears the output. Success with an empty
    // name means there was nothing to move, which a caller must tell apart from a backup that was
    // made.
    std::string backup = "stale";
    EXPECT_TRUE(TSetupDat::BackupFile(dir / "missing.txt", file, backup));
    EXPECT_EQ(backup, "");
    EXPECT_TRUE(TSetupDat::BackupFile(dir / "d", folder, backup));
    EXPECT_EQ(backup, "");
    EXPECT_TRUE(fs::is_directory(dir / "d"));
}

TEST(SetupDatTest, UndoBringsTheTreeBackExactly)
{
    TempDir dir;
    const std::string common = dir / "app";
    // What was there before: files to be replaced (one read-only, one with a
    // backup of an earlier run beside it), files the pack does not touch, a
    // folder that holds a user's file, an empty folder of the pack.
    dir.Write("app/Bin/x.exe", "old exe");
    dir.Write("app/Bin/x.bkp", "backup of an earlier run");
    dir.Write("app/readme.txt", "old read-me");
    dir.Write("app/mine.txt", "the user's own");
    fs::create_directories(dir / "app/Empty");
    fs::permissions(dir / "app/readme.txt", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // The dates differ from the one in the pack, so a file that kept its installed date would not
    // pass for a restored one.
    for (const char* file : {"app/Bin/x.exe", "app/Bin/x.bkp", "app/readme.txt", "app/mine.txt"})
        platform::SetDosDateTime(dir / file, 0x4A210000 + static_cast<uint32_t>(file[5]));
    const auto before = Snapshot(common);

    TSetupDat pack(MakePack(dir, {{"common\\Bin\\", ""}, {"common\\Bin\\x.exe", "new exe"},
                                 {"common\\Bin\\x.dll", "new dll"}, {"common\\readme.txt", "new read-me"},
                                 {"common\\Empty\\", ""}, {"common\\New\\", ""}, {"common\\New\\a.txt", "a"},
                                 {"common\\Kept\\", ""}, {"common\\Kept\\b.txt", "b"}},
                         false));
    pack.ExtractSections(common, "");
    ASSERT_EQ(TempDir::Read(common + "/Bin/x.exe"), "new exe");
    // x.bkp was already there from an earlier run, so the old file had to take the next name. Undo
    // must bring back x.bk0 and leave x.bkp alone.
    ASSERT_EQ(TempDir::Read(common + "/Bin/x.bk0"), "old exe");
    dir.Write("app/Kept/user-added.txt", "added after the installation");

    std::vector<int64_t> positions;
    // Set only after the extraction, so that it sees nothing but the moves of the undo.
    pack.OnProgress = [&](TLZMAArchive&, TLZMAOperation operation, const TLZMAFileInfo* entry, int64_t position) {
        EXPECT_EQ(operation, loMove);
        EXPECT_NE(entry, nullptr);
        positions.push_back(position);
    };
    pack.RestoreBackups();

    auto after = Snapshot(common);
    // The folder that received a user's file stays, with that file.
    EXPECT_EQ(after.erase("Kept/user-added.txt"), 1u);
    EXPECT_EQ(after.erase("Kept"), 1u);
    EXPECT_EQ(after, before);
    // Seven records exist, because Bin and Empty were there before and are not recorded. Each
    // position is the rounded percentage still to undo: 6 of 7 gives 86, 5 of 7 gives 71, down to
    // 0. A progress display therefore runs backwards.
    EXPECT_EQ(positions, (std::vector<int64_t>{86, 71, 57, 43, 29, 14, 0}));
    EXPECT_EQ(pack.Extracted.size(), 7u); // the record stays for another look
}

// A progress handler cancels in the middle of the second file.
class CancelTest : public testing::TestWithParam<std::tuple<bool, const char*>> {};

TEST_P(CancelTest, LeavesPreviousFileInstalledAndCurrentTargetUntouched)
{
    // Structured bindings cannot be captured by a C++17 lambda, which is why the handler below
    // makes its own string from the message.
    const auto [solid, message] = GetParam();
    TempDir dir;
    const std::string big = Noise(300000, 7);
    TSetupDat pack(MakePack(dir, {{"common\\a.bin", "first"}, {"common\\b.bin", big}, {"common\\c.bin", "third"}}, solid));
    dir.Write("app/b.bin", "old b");
    pack.OnProgress = [&, message = std::string(message)](TLZMAArchive& archive, TLZMAOperation,
                                                          const TLZMAFileInfo* entry, int64_t position) {
        // The position counts within the entry, so the condition first holds when part of b.bin
        // has been unpacked and its temporary file is still incomplete.
        if (entry != nullptr && entry->Name == "common\\b.bin" && position >= 65536)
            archive.Abort(message);
    };
    // A message given to Abort comes back as the exception text. With an empty message
    // ExtractSections returns normally, so Cancelled() is the only way for a caller to notice that
    // the run was cut short.
    if (*message != '\0') {
        try {
            pack.ExtractSections(dir / "app", "");
            FAIL() << "no error";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), message);
        }
    } else {
        pack.ExtractSections(dir / "app", "");
    }
    EXPECT_TRUE(pack.Cancelled());
    EXPECT_EQ(TempDir::Read(dir / "app/a.bin"), "first");
    EXPECT_EQ(TempDir::Read(dir / "app/b.bin"), "old b");
    // The old file is moved aside only once the new one is complete, so a cancelled file leaves no
    // backup.
    EXPECT_FALSE(fs::exists(dir / "app/b.bkp"));
    EXPECT_FALSE(fs::exists(dir / "app/c.bin"));
    EXPECT_TRUE(TemporaryFiles(dir.Path()).empty());
    ASSERT_EQ(pack.Extracted.size(), 1u);
    EXPECT_EQ(pack.Extracted[0].FileName, dir / "app/a.bin");
}

// Combines both pack kinds with both messages into four runs. The names are spelled out because
// test names may hold only ASCII letters, digits and underscores, which rules out the Cyrillic and
// the empty message.
INSTANTIATE_TEST_SUITE_P(Kinds, CancelTest,
                         testing::Combine(testing::Bool(),
                                          testing::Values("Установка прервана пользователем", "")),
                         [](const testing::TestParamInfo<std::tuple<bool, const char*>>& info) {
                             return std::string(std::get<0>(info.param) ? "Solid" : "PerEntry")
                                    + (*std::get<1>(info.param) != '\0' ? "WithMessage" : "Quiet");
                         });

// Failures: the error each gives, and that nothing installed before is lost.
class FailureTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir_.Write("app/a.txt", "old a");
        dir_.Write("app/b.txt", "old b");
    }
    // Builds the pack and keeps it in the fixture. The reference stays valid until the next call
    // or the end of the test.
    TSetupDat& Pack(std::vector<Item> items)
    {
        pack_ = std::make_unique<TSetupDat>(MakePack(dir_, items, false));
        return *pack_;
    }
    // Turns the outcome into a string, so a run that unexpectedly succeeds shows up as a readable
    // mismatch with "no error".
    std::string ErrorOf(TSetupDat& pack)
    {
        try {
            pack.ExtractSections(app_, "");
        } catch (const Exception& e) {
            return e.what();
        }
        return "no error";
    }
    // The first file is installed, its backup restorable, the rest untouched.
    void ExpectFirstInstalledOnly(TSetupDat& pack)
    {
        EXPECT_EQ(TempDir::Read(TempDir::Native(app_ + "/a.txt")), "new a");
        EXPECT_EQ(TempDir::Read(TempDir::Native(app_ + "/a.bkp")), "old a");
        EXPECT_EQ(TempDir::Read(TempDir::Native(app_ + "/b.txt")), "old b");
        EXPECT_TRUE(TemporaryFiles(dir_.Path()).empty());
        ASSERT_EQ(pack.Extracted.size(), 1u);
        pack.RestoreBackups();
        EXPECT_EQ(TempDir::Read(TempDir::Native(app_ + "/a.txt")), "old a");
        EXPECT_FALSE(fs::exists(TempDir::Native(app_ + "/a.bkp")));
    }

    // Declared before pack_, so the pack is destroyed first and the directory it lies in
    // afterwards.
    TempDir dir_;
    std::string app_ = dir_ / "app";
    std::unique_ptr<TSetupDat> pack_;
};

TEST_F(FailureTest, TargetFolderCannotBeCreated)
{
    dir_.Write("app/Sub", "a file where a folder is needed");
    TSetupDat& pack = Pack({{"common\\a.txt", "new a"}, {"common\\Sub\\b.txt", "new b"}});
    // No handler is set, so the first error ends the run. The folder is named without a trailing
    // slash here, because it is derived from a file's path.
    EXPECT_EQ(ErrorOf(pack), "Can not create directory struct «" + TempDir::Native(app_ + "/Sub»"));
    ExpectFirstInstalledOnly(pack);
}

TEST_F(FailureTest, ErrorHandlerThatGoesOnSeesTheExtractionError)
{
    dir_.Write("app/Sub", "a file where a folder is needed");
    TSetupDat& pack = Pack({{"common\\Sub\\b.txt", "new b"}, {"common\\Sub2\\", ""}, {"common\\a.txt", "new a"}});
    dir_.Write("app/Sub2", "a file where a folder is needed");
    std::vector<std::string> messages;
    // Setting raiseIt to false lets the run go on with the next entry instead of throwing.
    pack.OnError = [&](TLZMAArchive&, TLZMAOperation operation, const TLZMAFileInfo*, const std::string& message,
                       bool& raiseIt) {
        EXPECT_EQ(operation, loExtract);
        messages.push_back(message);
        raiseIt = false;
    };
    EXPECT_EQ(ErrorOf(pack), "no error");
    // Each failing entry reports twice, first the cause and then the extraction error that names
    // the target. A file entry is named by its temporary file b.~~~, a folder entry by its path
    // with the trailing slash.
    const std::vector<std::string> expected = {
        "Can not create directory struct «" + TempDir::Native(app_ + "/Sub»"),
        "Ошибка распаковки в файл «" + TempDir::Native(app_ + "/Sub/b.~~~»."),
        "Can not create directory struct «" + TempDir::Native(app_ + "/Sub2/»"),
        "Ошибка распаковки в файл «" + TempDir::Native(app_ + "/Sub2/»."),
    };
    EXPECT_EQ(messages, expected);
    EXPECT_EQ(TempDir::Read(TempDir::Native(app_ + "/a.txt")), "new a");
    // Only a.txt is recorded; the two entries whose errors were passed over are not.
    EXPECT_EQ(pack.Extracted.size(), 1u);
}

TEST_F(FailureTest, FolderInTheWayOfAFile)
{
    fs::remove(TempDir::Native(app_ + "/b.txt"));
    fs::create_directories(TempDir::Native(app_ + "/b.txt"));
    TSetupDat& pack = Pack({{"common\\a.txt", "new a"}, {"common\\b.txt", "new b"}});
    // The error is that of the rename, not of the backup: a folder under the target name is not
    // moved aside, and the finished file then cannot take the name.
    EXPECT_EQ(ErrorOf(pack), "Ошибка переименования временного файла «" + TempDir::Native(app_ + "/b.~~~» в постоянное имя «b.txt»."));
    EXPECT_TRUE(fs::is_directory(TempDir::Native(app_ + "/b.txt")));
    EXPECT_TRUE(TemporaryFiles(dir_.Path()).empty());
    EXPECT_EQ(pack.Extracted.size(), 1u);
}

TEST_F(FailureTest, ExistingFileCannotBeMovedAside)
{
    TSetupDat& pack = Pack({{"common\\a.txt", "new a"}, {"common\\b.txt", "new b"}});
    // Locked only after the pack is built and released at the end of the test, before the fixture
    // removes its directory.
    const Unchangeable locked(TempDir::Native(app_ + "/b.txt"));
    if (!locked.Active())
        GTEST_SKIP() << "this file system cannot lock a file";
    EXPECT_EQ(ErrorOf(pack), "Ошибка создания резервной копии существующего файла «" + TempDir::Native(app_ + "/b.txt»."));
    ExpectFirstInstalledOnly(pack);
}

#ifndef _WIN32
// Permission bits of a folder keep a name from being taken on POSIX only.
TEST_F(FailureTest, FinishedFileCannotTakeItsName)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the immutable flag keeps a file from being renamed";
    TSetupDat& pack = Pack({{"common\\a.txt", "new a"}, {"common\\b.txt", "new b"}});
    // Locks the finished temporary file, after the old file's backup could
    // still be made but before the new file takes the name.
    std::unique_ptr<Unchangeable> locked;
    pack.OnProgress = [&](TLZMAArchive&, TLZMAOperation, const TLZMAFileInfo* entry, int64_t position) {
        // 5 is the full length of "new b", so the lock is set when the last byte has been
        // unpacked. The check of the pointer keeps a repeated call at that position from locking
        // twice.
        if (entry != nullptr && entry->Name == "common\\b.txt" && position == 5 && !locked)
            locked = std::make_unique<Unchangeable>(TempDir::Native(app_ + "/b.~~~"));
    };
    const std::string error = ErrorOf(pack);
    // Proves that the handler was reached at that position; otherwise the lock would never have
    // been tried and the checks below would say nothing.
    ASSERT_TRUE(locked);
    if (!locked->Active())
        GTEST_SKIP() << "this file system cannot lock a file";
    EXPECT_EQ(error, "Ошибка переименования временного файла «" + TempDir::Native(app_ + "/b.~~~» в постоянное имя «b.txt»."));
    // The replaced file is back under its own name, not hidden as a backup.
    EXPECT_EQ(TempDir::Read(TempDir::Native(app_ + "/b.txt")), "old b");
    EXPECT_FALSE(fs::exists(TempDir::Native(app_ + "/b.bkp")));
    EXPECT_EQ(pack.Extracted.size(), 1u);
}
#endif

TEST_F(FailureTest, ReadOnlyTargetFolder)
{
    fs::create_directories(TempDir::Native(app_ + "/Locked"));
    dir_.Write("app/Locked/b.txt", "old b");
    TSetupDat& pack = Pack({{"common\\a.txt", "new a"}, {"common\\Locked\\b.txt", "new b"}});
    // The old b.txt has to be written before the folder is locked, because no new name can be
    // added to it afterwards. For the same reason the extraction already fails when it creates
    // b.~~~.
    const Unchangeable locked(TempDir::Native(app_ + "/Locked"));
    if (!locked.Active())
        GTEST_SKIP() << "this file system cannot lock a folder";
    EXPECT_EQ(ErrorOf(pack), "Can not create file «" + TempDir::Native(app_ + "/Locked/b.~~~»"));
    EXPECT_EQ(TempDir::Read(TempDir::Native(app_ + "/Locked/b.txt")), "old b");
    ExpectFirstInstalledOnly(pack);
}

#ifndef _WIN32
// A full disk is made by the POSIX file size limit, which Windows has not.
TEST_F(FailureTest, FullDisk)
{
    // The "disk" fills up in the middle of the second file.
    TSetupDat& pack = Pack({{"common\\a.txt", "new a"}, {"common\\b.txt", Noise(200000, 3)}});
    // The limit lives only inside this lambda. The pack was written before it starts, and the undo
    // in ExpectFirstInstalledOnly runs after it ends, so only the extraction meets the full disk.
    const std::string error = [&] {
        const test::FileSizeLimit full(100000);
        return ErrorOf(pack);
    }();
    EXPECT_EQ(error, "Can not write file «" + TempDir::Native(app_ + "/b.~~~»"));
    ExpectFirstInstalledOnly(pack);
}
#endif

TEST(LzmaProgressTest, NamesTheEntryForExtractAndTest)
{
    TempDir dir;
    TLZMAArchive archive(MakePack(dir, {{"common\\a.txt", "a"}}, false));
    TLZMAFileInfo entry;
    entry.Name = "common\\Bin\\Зет.exe";
    std::vector<std::string> texts;
    const TLzmaProgress sink([&](const TMarkup& text) { texts.push_back(text.Joined()); });
    const TLZMAProgressEvent handler = sink.Handler();
    // Calls the handler directly with every operation. Compressing and moving give no text, so two
    // lines come out of four calls, each with the name taken from the entry passed in and not from
    // the archive.
    for (const TLZMAOperation operation : {loCompress, loExtract, loMove, loTest})
        handler(archive, operation, &entry, 5);
    EXPECT_EQ(texts, (std::vector<std::string>{"Извлекаю common\\Bin\\Зет.exe", "Проверяю common\\Bin\\Зет.exe"}));

    texts.clear();
    archive.OnProgress = handler;
    const TLZMAFileInfo* failed = nullptr;
    ASSERT_TRUE(archive.TestFiles(failed));
    EXPECT_FALSE(archive.Cancelled());
    // Only the first text is compared, as the number of progress calls for one file is not fixed
    // here. The run must also end uncancelled, so showing progress does not stop the archive.
    EXPECT_EQ(texts.front(), "Проверяю common\\a.txt");
}

// The test program has no package beside it.
TEST(SetupDatTest, MissingPackageRaisesThePackageError)
{
    try {
        // Depends on the directory of the test program: a package placed there would make this
        // call succeed and the test fail.
        GetSetupDat();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), kPackageMissing);
    }
}

} // namespace
} // namespace norva
