// Extraction run as a hostile pack or a booby-trapped target would have it:
// links planted in the target, names that climb out after the section prefix,
// entries named like the pack, Windows letter case, failures half way. Every
// case runs through each way in: TLZMAArchive::ExtractFiles (setup-pack
// extract, setup -e) on one thread and with worker threads, and
// TSetupDat::ExtractSections (the wizard's run).

#include "PackBuilder.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"

#include "pack/ArchiveMessages.h"
#include "pack/SetupDat.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace norva {
namespace {

using test::PackEntry;
using test::TempDir;
namespace fs = std::filesystem;

// Builds small packs, extracts them over a prepared folder tree and compares the reported messages
// and the disk with what is expected. In the fixture, Prepare stores the entry names as the chosen
// Way needs them and writes the pack, and Run installs the collecting error handler and picks the
// extraction call; Extract joins the two. Tests that must set up the opened archive first call
// Prepare and Run themselves. Where nothing may change, a Snapshot is taken before the run and
// compared with one taken after it. The last two tests stand outside the fixture and call
// ExtractSections directly.
enum class Way { Files, FilesWithJobs, Sections };

// Kind, bytes, mode and time of everything below a folder, the folder
// included; folder times only when asked (an undo puts back what a folder
// holds, not when it last changed).
std::map<std::string, std::string> Snapshot(const std::string& root, bool folderTimes = true)
{
    // Keyed by path relative to the root, so comparing two maps shows a missing, added or changed
    // item alike.
    std::map<std::string, std::string> state;
    const auto describe = [folderTimes](const fs::path& path) {
        // lstat describes a link itself, so a link to a folder is noted as "link" and not as the
        // folder behind it. The iterator below does not descend into such links either.
        struct stat info {};
        ::lstat(path.c_str(), &info);
        const bool folder = S_ISDIR(info.st_mode);
        std::string text = folder ? "dir" : S_ISLNK(info.st_mode) ? "link" : TempDir::Read(path);
        // The mode is st_mode whole, type bits included, in decimal: a regular file with 0444
        // gives 33060.
        text += " mode:" + std::to_string(info.st_mode);
        if (!folder || folderTimes)
            text += " mtime:" + std::to_string(info.st_mtime);
        return text;
    };
    // The iterator does not yield the root itself, so it goes in by hand as "."; tests that expect
    // the root's own time to change erase this key.
    state["."] = describe(root);
    for (const auto& entry : fs::recursive_directory_iterator(root))
        state[fs::relative(entry.path(), root).string()] = describe(entry.path());
    return state;
}

// Lists folders as well as files. Directory order is unspecified, hence the sort, which goes by
// byte value: capitals come before small letters, so "BIN/X.EXE" precedes "BIN/X.bkp". Expected
// lists must be written in that order.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Does not follow links, so a link to a regular file gives false. That is how a test tells a
// replaced link from one that was written through.
bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A pack built byte by byte, extracted one way or the other with an error
// handler that notes each report and goes on.
class ExtractionTest : public testing::TestWithParam<std::tuple<Way, bool>> {
protected:
    Way Into() const { return std::get<0>(GetParam()); }
    bool Solid() const { return std::get<1>(GetParam()); }

    // Names are relative to the target; the setup archive finds them in its
    // common section.
    std::string Prepare(std::vector<PackEntry> entries, const std::string& packPath = {})
    {
        // The list is taken by value because the names are rewritten here; the caller's entries
        // keep their names relative to the target.
        for (PackEntry& entry : entries)
            entry.name = Stored(entry.name);
        // By default the pack lies beside the target, out of reach of its entries. A test that
        // wants it among the extracted files passes a path of its own.
        const std::string path = packPath.empty() ? dir_ / "p.dat" : packPath;
        test::WriteFile(path, test::BuildPack(2, Solid(), entries));
        return path;
    }
    std::vector<std::string> Extract(const std::vector<PackEntry>& entries, const std::string& packPath = {})
    {
        TSetupDat pack(Prepare(entries, packPath));
        return Run(pack);
    }

    std::vector<std::string> Run(TSetupDat& pack)
    {
        std::vector<std::string> errors;
        pack.OnError = [&](TLZMAArchive&, TLZMAOperation, const TLZMAFileInfo*, const std::string& message,
                           bool& raiseIt) {
            errors.push_back(message);
            raiseIt = false;
        };
        // Stored puts the entries for Sections under common, so the user directory has nothing to
        // receive.
        switch (Into()) {
        case Way::Files: pack.ExtractFiles(target_, "*.*", true); break;
        case Way::FilesWithJobs: pack.ExtractFiles(target_, "*.*", true, 4); break;
        case Way::Sections: pack.ExtractSections(target_, ""); break;
        }
        return errors;
    }

    // A refusal quotes the name as the pack holds it, section prefix included, so callers pass
    // Stored(name) and not the relative name.
    static std::string Refused(const std::string& name) { return Format(kUnsafeEntryName, name.c_str()); }
    std::string Stored(const std::string& name) const { return Into() == Way::Sections ? "common\\" + name : name; }

    TempDir dir_;
    // Both paths are built from dir_ as members are initialised, so dir_ must stay declared before
    // them. A test may move target_ deeper before it extracts.
    std::string target_ = dir_ / "target";
    std::string outside_ = dir_ / "elsewhere";
};

std::string WayName(const testing::TestParamInfo<std::tuple<Way, bool>>& info)
{
    // Indexed by the numeric value of Way, so the order here must follow the enum. Sections with a
    // solid pack gives "ExtractSectionsSolid".
    static const char* const kNames[] = {"ExtractFiles", "ExtractFilesWithJobs", "ExtractSections"};
    return std::string(kNames[static_cast<int>(std::get<0>(info.param))]) +
           (std::get<1>(info.param) ? "Solid" : "PerEntry");
}

// ---- links planted in the target -------------------------------------------

struct LinkCase {
    const char* what;
    // Runs when both folders exist and the target is empty, and puts the link in place before the
    // pack is extracted.
    std::function<void(const std::string& target, const std::string& outside)> plant;
    PackEntry entry;  // relative to the target
    bool refused;     // else the entry takes the link's name, replacing the link
};

// The destination need not exist, which is how the dangling links are made.
void Symlink(const std::string& to, const std::string& at)
{
    fs::create_symlink(to, at);
}

// A link where a folder is needed, on the way to a file or in place of a directory entry, means
// refusal. A link at the file's own name is replaced. Entries of the second kind have no backslash
// in their names, because the test appends the name to the target path unchanged.
const LinkCase kLinkCases[] = {
    {"file below a link to a folder outside",
     [](auto& t, auto& o) { Symlink(o, t + "/dlink"); }, {"dlink\\evil.txt", "evil"}, true},
    {"the same in other letter case",
     [](auto& t, auto& o) { Symlink(o, t + "/dlink"); }, {"DLINK\\evil.txt", "evil"}, true},
    {"directory entry named like a link to a folder outside",
     [](auto& t, auto& o) { Symlink(o, t + "/dlink"); }, {"dlink", "", true}, true},
    {"link to a folder deeper down",
     [](auto& t, auto& o) { fs::create_directory(t + "/sub"); Symlink(o, t + "/sub/deep"); },
     {"sub\\deep\\evil.txt", "evil"}, true},
    {"file below a dangling link",
     [](auto& t, auto& o) { Symlink(o + "/newdir", t + "/dangle"); }, {"dangle\\evil.txt", "evil"}, true},
    {"file named like a link to a file outside",
     [](auto& t, auto& o) { Symlink(o + "/victim", t + "/flink"); }, {"flink", "new"}, false},
    {"file named like a dangling link",
     [](auto& t, auto& o) { Symlink(o + "/created.txt", t + "/dangle"); }, {"dangle", "new"}, false},
    {"file named like a hard link to a file outside",
     [](auto& t, auto& o) { fs::create_hard_link(o + "/shared", t + "/hard"); }, {"hard", "new"}, false},
};

TEST_P(ExtractionTest, LinksInTheTargetAreNeverFollowed)
{
    for (const LinkCase& c : kLinkCases) {
        SCOPED_TRACE(c.what);
        // Cases share the scratch folder, and several plant a link of the same name, which would
        // fail if the previous one were still there.
        fs::remove_all(target_);
        fs::remove_all(outside_);
        fs::create_directories(target_);
        dir_.Write("elsewhere/victim", "victim");
        dir_.Write("elsewhere/shared", "shared");
        ::chmod(outside_.c_str(), 0755);
        // Sets a fixed time after the files are written, since creating them changes the folder's
        // time. Snapshots see whole seconds, so without this a file made and removed within the
        // same second could go unnoticed.
        platform::SetDosDateTime(outside_, 0x4A210000);
        c.plant(target_, outside_);
        const auto outsideBefore = Snapshot(outside_);

        PackEntry entry = c.entry;
        entry.attributes = 0x21;  // read-only, so that a written-through file would change its mode
        const std::vector<std::string> errors = Extract({entry, {"after.txt", "after"}});

        EXPECT_EQ(Snapshot(outside_), outsideBefore);
        // A refusal keeps the stream in step for the next entry.
        EXPECT_EQ(TempDir::Read(target_ + "/after.txt"), "after");
        if (c.refused) {
            ASSERT_FALSE(errors.empty());
            EXPECT_EQ(errors.front(), Refused(Stored(c.entry.name)));
        } else {
            EXPECT_TRUE(errors.empty()) << errors.front();
            const std::string replaced = target_ + "/" + c.entry.name;
            // For the symbolic links this proves the replacement. A hard link is a regular file
            // anyway, so there the unchanged snapshot of the outside folder is what shows that the
            // shared contents were not written to.
            EXPECT_TRUE(IsRegularFile(replaced));
            EXPECT_EQ(TempDir::Read(replaced), "new");
        }
    }
}

// The ban on links holds below the target, not for the target path: a user may have linked the
// whole folder elsewhere. The target is not created here, as the link needs its name free.
TEST_P(ExtractionTest, TheTargetItselfMayBeALink)
{
    fs::create_directories(outside_);
    Symlink(outside_, target_);
    EXPECT_TRUE(Extract({{"sub", "", true}, {"sub\\a.txt", "a"}}).empty());
    EXPECT_EQ(TempDir::Read(outside_ + "/sub/a.txt"), "a");
}

// ---- names that leave the target ---------------------------------------------

TEST_P(ExtractionTest, RefusedNamesTouchNothing)
{
    // A stale temporary file where the climbing name would have put its own.
    fs::create_directories(target_ + "/deep");
    // Two levels down, so that the climbing names still land inside the scratch folder, where the
    // snapshot sees them. "..\..\victim.txt" would reach the scratch folder itself and
    // "x\..\..\victim.txt" the folder target, and a stale temporary file waits in both.
    target_ += "/deep";
    dir_.Write("victim.~~~", "keep me");
    dir_.Write("target/victim.~~~", "keep me too");
    const auto before = Snapshot(dir_.Path());
    const std::vector<std::string> names = {"..\\..\\victim.txt", "x\\..\\..\\victim.txt", "C:\\victim.txt"};
    std::vector<PackEntry> entries;
    for (const std::string& name : names)
        entries.push_back({name, "evil"});
    entries.push_back({"..\\..", "", true});
    const std::vector<std::string> errors = Extract(entries);
    // The pack is written beside the target after the first look, which
    // changes the scratch folder's own time.
    auto after = Snapshot(dir_.Path());
    after.erase("p.dat");
    after.erase(".");
    auto expected = before;
    expected.erase("p.dat");
    expected.erase(".");
    EXPECT_EQ(after, expected);
    // Looks for each message anywhere in the list, so neither the order of the reports nor their
    // number is fixed. The directory entry "..\.." is judged by the unchanged disk alone.
    for (const std::string& name : names)
        EXPECT_NE(std::find(errors.begin(), errors.end(), Refused(Stored(name))), errors.end()) << name;
}

// ---- the pack being read -----------------------------------------------------

TEST_P(ExtractionTest, ThePackIsNeverWrittenOver)
{
    // The refusal shows the path that would be overwritten, in its spelling on disk: the entry
    // P.DAT is reported as p.dat. In the last case the entry x.dat does not clash itself, but its
    // temporary file x.~~~ would be the pack.
    struct Case {
        const char* what;
        const char* pack;
        const char* entry;
        const char* shown;  // the name the refusal names
        bool sectionsOnly;  // a name only the setup archive uses
    } cases[] = {
        {"entry named like the pack", "p.dat", "p.dat", "p.dat", false},
        {"in other letter case", "p.dat", "P.DAT", "p.dat", false},
        {"the setup archive's temporary name", "x.~~~", "x.dat", "x.~~~", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.sectionsOnly && Into() != Way::Sections)
            continue;
        fs::remove_all(target_);
        fs::create_directories(target_);
        const std::string pack = target_ + "/" + c.pack;
        const std::vector<std::string> errors = Extract({{c.entry, "evil"}, {"after.txt", "after"}}, pack);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.front(), Format(kOverwritesPack, (target_ + "/" + c.shown).c_str()));
        EXPECT_EQ(TempDir::Read(target_ + "/after.txt"), "after");
        // Opening the pack again reads it from disk, so a pack that was truncated or replaced by
        // the entry's contents would throw here.
        EXPECT_NO_THROW(TSetupDat{pack}) << "the pack is still whole";
    }
}

// ---- letter case ---------------------------------------------------------------

TEST_P(ExtractionTest, NamesDifferingInLetterCaseLandInOneTree)
{
    // The tree on disk starts in capitals while the entries mix their case: "bin\x.exe" must
    // replace BIN/X.EXE, and "bIn\sub\z.txt" must go into the Sub that the entry before it made.
    dir_.Write("target/BIN/X.EXE", "old");
    const std::vector<std::string> errors =
        Extract({{"Bin", "", true}, {"bin\\x.exe", "new x"}, {"Bin\\y.dll", "y"}, {"BIN\\Sub", "", true},
                 {"bIn\\sub\\z.txt", "z"}});
    EXPECT_TRUE(errors.empty());
    // Existing names keep their spelling; new ones are spelled as the pack does.
    std::vector<std::string> expected = {"BIN", "BIN/Sub", "BIN/Sub/z.txt", "BIN/X.EXE", "BIN/y.dll"};
    // ExtractSections keeps the replaced file as a backup beside it. Index 4 is its sorted place,
    // after BIN/X.EXE and before BIN/y.dll.
    if (Into() == Way::Sections)
        expected.insert(expected.begin() + 4, "BIN/X.bkp");
    EXPECT_EQ(Names(target_), expected);
    EXPECT_EQ(TempDir::Read(target_ + "/BIN/X.EXE"), "new x");
}

// ---- failures half way -----------------------------------------------------------

struct FailureCase {
    const char* what;
    PackEntry entry;
    // Called on the opened archive just before Run. Run sets OnError itself, so a case is free to
    // set other handlers here.
    std::function<void(TSetupDat&)> arrange;
    std::function<std::string(const std::string& target)> message;
};

// Gives a little over 300000 bytes, beginning "0,7919,15838,". Both factors are prime, so no
// number repeats in the roughly 51000 that are needed, which keeps the text from compressing to
// almost nothing. The product stays well within an int.
std::string BigText()
{
    std::string text;
    for (int i = 0; text.size() < 300000; ++i)
        text += std::to_string(i * 7919 % 100003) + ",";
    return text;
}

TEST_P(ExtractionTest, AFailedFileNeverTakesItsName)
{
    PackEntry crc{"x.txt", BigText()};
    crc.crc = 1;
    const FailureCase cases[] = {
        {"CRC mismatch", crc, [](TSetupDat&) {},
         [&](const std::string&) { return Format(kCrcError, Stored("x.txt").c_str()); }},
        {"cancel half way", {"x.txt", BigText()},
         [](TSetupDat& pack) {
             pack.OnProgress = [](TLZMAArchive& sender, TLZMAOperation, const TLZMAFileInfo*, int64_t position) {
                 // Waits for a position of 65536 or more, so that the abort comes when extraction
                 // is under way and not at its first report.
                 if (position >= 65536)
                     sender.Abort("Прервано");
             };
         },
         [](const std::string&) { return std::string("Прервано"); }},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(target_);
        dir_.Write("target/x.txt", "old");
        TSetupDat pack(Prepare({c.entry}));
        c.arrange(pack);
        const std::vector<std::string> errors = Run(pack);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.front(), c.message(target_));
        EXPECT_EQ(TempDir::Read(target_ + "/x.txt"), "old");
        // The exact list also rules out a backup: the old file must be back under its own name, or
        // never have left it.
        EXPECT_EQ(Names(target_), std::vector<std::string>{"x.txt"}) << "no temporary file is left";
    }
}

TEST_P(ExtractionTest, AShortWriteKeepsTheStreamInStep)
{
    const std::string big = BigText();
    // The pack is written before the limit starts, because the limit would apply to the pack file
    // as well. 100000 bytes stop big.txt, with its 300000, but leave room for the 5 bytes of
    // small.txt and the 1000 of last.txt.
    TSetupDat pack(Prepare({{"big.txt", big}, {"small.txt", "small"}, {"last.txt", big.substr(0, 1000)}}));
    std::vector<std::string> errors;
    {
        const test::FileSizeLimit full(100000);
        errors = Run(pack);
    }
    ASSERT_FALSE(errors.empty());
    // rfind from position 0 tests the start of the message alone, as the rest depends on the path.
    EXPECT_EQ(errors.front().rfind("Can not write file «", 0), 0u) << errors.front();
    EXPECT_FALSE(fs::exists(target_ + "/big.txt"));
    EXPECT_EQ(TempDir::Read(target_ + "/small.txt"), "small");
    EXPECT_EQ(TempDir::Read(target_ + "/last.txt"), big.substr(0, 1000));
    EXPECT_EQ(Names(target_), (std::vector<std::string>{"last.txt", "small.txt"}));
}

// Three ways with two pack layouts give six runs of each fixture test.
INSTANTIATE_TEST_SUITE_P(Ways, ExtractionTest,
                         testing::Combine(testing::Values(Way::Files, Way::FilesWithJobs, Way::Sections), testing::Bool()),
                         WayName);

// ---- the section prefix ------------------------------------------------------------

TEST(SectionPrefixTest, ThePathAfterThePrefixIsChecked)
{
    TempDir dir;
    const std::string common = dir / "a/b";
    fs::create_directories(common);
    dir.Write("evil.txt.keep", "");
    dir.Write("a/victim.~~~", "keep me");
    const auto before = Snapshot(dir.Path());
    // The cut takes the section name and one character more, so "commonx..\evil.txt" looks
    // harmless as a whole but leaves "..\evil.txt", which would land in a instead of a/b. A check
    // made before the cut would let it through.
    const std::vector<std::string> names = {"commonx..\\evil.txt", "common\\..\\victim.txt", "userx..\\evil.txt",
                                            "common\\sub\\..\\..\\victim.txt"};
    std::vector<PackEntry> entries;
    for (const std::string& name : names)
        entries.push_back({name, "evil"});
    test::WriteFile(dir / "p.dat", test::BuildPack(2, false, entries));
    TSetupDat pack(dir / "p.dat");
    std::vector<std::string> errors;
    pack.OnError = [&](TLZMAArchive&, TLZMAOperation, const TLZMAFileInfo*, const std::string& m, bool& raise) {
        errors.push_back(m);
        raise = false;
    };
    pack.ExtractSections(common, dir / "a/u");
    auto after = Snapshot(dir.Path());
    after.erase("p.dat");
    auto expected = before;
    expected.erase("p.dat");
    EXPECT_EQ(after, expected);
    std::vector<std::string> refused;
    for (const std::string& name : names)
        refused.push_back(Format(kUnsafeEntryName, name.c_str()));
    // Compares the whole list: one refusal per name, in pack order, each quoting the full stored
    // name although the part after the prefix is what was checked.
    EXPECT_EQ(errors, refused);
    EXPECT_TRUE(pack.Extracted.empty());
}

// ---- undo after a case-insensitive replacement ---------------------------------------

TEST(CaseUndoTest, RestoreBringsBackTheFileFoundInOtherLetterCase)
{
    TempDir dir;
    const std::string app = dir / "app";
    dir.Write("app/Bin/X.EXE", "old exe");
    ::chmod((app + "/Bin/X.EXE").c_str(), 0444);
    platform::SetDosDateTime(app + "/Bin/X.EXE", 0x4A210000);
    // Taken after the mode and time are set, so that the undo has to bring back both along with
    // the contents.
    const auto before = Snapshot(app, false);
    test::WriteFile(dir / "p.dat",
                    test::BuildPack(2, false, {{"common\\BIN\\x.exe", "new exe"}, {"common\\bin\\new", "", true}}));
    TSetupDat pack(dir / "p.dat");
    pack.ExtractSections(app, "");
    ASSERT_EQ(TempDir::Read(app + "/Bin/X.EXE"), "new exe");
    ASSERT_EQ(pack.Extracted.size(), 2u);
    // The records use the spelling found on disk, Bin and not BIN, since the undo must find the
    // real files. A created folder is recorded with a slash at its end.
    EXPECT_EQ(pack.Extracted[0].FileName, app + "/Bin/X.EXE");
    EXPECT_EQ(pack.Extracted[1].FileName, app + "/Bin/new/");
    pack.RestoreBackups();
    // Equality also means that the folder new is gone and that no backup file stays behind.
    EXPECT_EQ(Snapshot(app, false), before);
}

} // namespace
} // namespace norva
