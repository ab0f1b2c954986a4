// Packs filled and extracted with worker threads against the same work done
// on one thread: the same bytes, the same trees, the same reports in the same
// order from the calling thread, the same first failure, the same cancel.

#include "PackBuilder.h"
#include "tests/support/Noise.h"
#include "tests/support/SoftLimit.h"
#include "tests/support/TempDir.h"

#include "pack/ArchiveMessages.h"
#include "pack/LzmaArchive.h"
#include "pack/LzmaErrors.h"
#include "platform/DosTime.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>

namespace norva {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

constexpr unsigned kJobs[] = {1, 2, 4};
constexpr uint32_t kFolderTime = 0x58A45000;

std::string Text(size_t size, unsigned seed)
{
    std::string text;
    for (unsigned i = seed; text.size() < size; ++i)
        text += "line " + std::to_string(i * 7919 % 100003) + (i % 7 ? ", " : "\n");
    text.resize(size);
    return text;
}

// Kind, size and CRC, mode, time and attributes of everything below a folder.
std::map<std::string, std::string> Snapshot(const std::string& root)
{
    std::map<std::string, std::string> state;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        struct stat info {};
        ::lstat(item.path().c_str(), &info);
        const std::string content = S_ISDIR(info.st_mode) ? "" : TempDir::Read(item.path());
        std::string text = S_ISDIR(info.st_mode) ? "dir" : std::to_string(content.size()) + " bytes";
        text += " crc:" + std::to_string(test::Crc(content));
        text += " mode:" + std::to_string(info.st_mode) + " mtime:" + std::to_string(info.st_mtime);
        text += " attributes:" + std::to_string(platform::GetAttributes(item.path()).value_or(0xFFFF));
        state[fs::relative(item.path(), root).string()] = text;
    }
    return state;
}

struct Source {
    std::string name;  // "\"-separated
    std::string content;
    bool directory = false;
};

struct Tree {
    const char* what;
    bool solid;
    int level;
    std::vector<Source> sources;
};

// Two files whose streams are several mebibytes, written in many pieces, one
// after the other, so that the second is done and waits whole for its turn.
std::vector<Source> LargeFiles()
{
    return {{"big", "", true},
            {"big\\first.bin", test::Noise(3 << 20, 1)},
            {"big\\second.bin", test::Noise(3 << 20, 2)},
            {"big\\after.txt", "after"}};
}

// Every folder has an entry, so that its date is the pack's, not the
// extraction's.
std::vector<Source> MixedFiles()
{
    std::vector<Source> sources = {{"Bin", "", true},        {"Bin\\app.bin", test::Noise(100000, 3)},
                                   {"Bin\\empty.dat", ""},   {"Bin\\lib", "", true},
                                   {"Bin\\lib\\text.txt", Text(200000, 4)},
                                   {"Данные", "", true},      {"Данные\\файл.txt", "содержимое"},
                                   {"readme.txt", "hello\n"}, {"many", "", true},
                                   {"Bin\\start", "#!/bin/sh\necho started\n"}};
    for (int i = 0; i < 40; ++i)
        sources.push_back({"many\\n" + std::to_string(i) + ".txt", Text(static_cast<size_t>(i * 97), 5)});
    return sources;
}

// More small files than extraction takes ahead of the one whose turn it is
// with any number of jobs, so that turns are taken while entries are still
// being handed out, as in a real release.
std::vector<Source> ManySmallFiles()
{
    std::vector<Source> sources;
    for (int folder = 0; folder < 3; ++folder) {
        const std::string name = "part" + std::to_string(folder);
        sources.push_back({name, "", true});
        for (int i = 0; i < 200; ++i)
            sources.push_back({name + "\\f" + std::to_string(i), Text(static_cast<size_t>(i % 13 * 31), 6)});
    }
    return sources;
}

size_t OpenDescriptors()
{
    const fs::directory_iterator entries("/proc/self/fd");
    return static_cast<size_t>(std::distance(fs::begin(entries), fs::end(entries)));
}

const Tree kTrees[] = {
    {"per-entry, level 3", false, 3, MixedFiles()},
    {"per-entry, level 1", false, 1, MixedFiles()},
    {"per-entry, level 4", false, 4, MixedFiles()},
    {"per-entry, large files", false, 1, LargeFiles()},
    {"per-entry, more small files than the window", false, 1, ManySmallFiles()},
    {"solid, level 3", true, 3, MixedFiles()},
    {"only an empty file", false, 3, {{"empty", ""}}},
};

class ParallelPackTest : public testing::Test {
protected:
    // The sources on disk, as setup-pack would hand them over.
    std::vector<TPackItem> Items(const std::vector<Source>& sources)
    {
        std::vector<TPackItem> items;
        int n = 0;
        for (const Source& source : sources) {
            TPackItem item{source.name, {}, source.directory, 0, kFolderTime, std::nullopt};
            if (!source.directory) {
                item.sourcePath = dir_.Write("src/" + std::to_string(n++), source.content);
                platform::SetDosDateTime(item.sourcePath, 0x5A8B6000 + static_cast<uint32_t>(n));
            }
            items.push_back(item);
        }
        // A read-only file keeps its attribute.
        if (!items.back().directory)
            platform::SetAttributes(items.back().sourcePath, platform::faReadOnly | platform::faArchive);
        return items;
    }

    std::string Create(const std::string& name, const Tree& tree, const std::vector<TPackItem>& items, unsigned jobs)
    {
        const std::string path = dir_ / name;
        TLZMAArchive archive(path);
        archive.SetSolid(tree.solid);
        archive.SetCompressionLevel(tree.level);
        EXPECT_TRUE(archive.AddAll(items, jobs));
        archive.Close();
        return path;
    }

    TempDir dir_;
};

// The first run of each case is one job's, which the others must match.
TEST_F(ParallelPackTest, AnyNumberOfJobsGivesTheSamePackAndTree)
{
    for (const Tree& tree : kTrees) {
        SCOPED_TRACE(tree.what);
        const std::vector<TPackItem> items = Items(tree.sources);
        test::Bytes referencePack;
        std::map<std::string, std::string> referenceTree;
        for (const unsigned jobs : kJobs) {
            SCOPED_TRACE(jobs);
            const std::string pack = Create("p" + std::to_string(jobs) + ".pack", tree, items, jobs);
            const std::string out = dir_ / ("out" + std::to_string(jobs));
            TLZMAArchive archive(pack);
            const size_t descriptors = OpenDescriptors();
            EXPECT_EQ(archive.ExtractFiles(out, "*.*", true, jobs), static_cast<int>(items.size()));
            EXPECT_EQ(OpenDescriptors(), descriptors) << "every new file is closed when extraction returns";
            if (jobs == 1) {
                referencePack = test::ReadFile(pack);
                referenceTree = Snapshot(out);
                struct stat script {};
                if (::stat((out + "/Bin/start").c_str(), &script) == 0) {
                    EXPECT_NE(script.st_mode & S_IXUSR, 0u) << "a script is made runnable";
                }
            }
            EXPECT_EQ(test::ReadFile(pack), referencePack);
            EXPECT_EQ(Snapshot(out), referenceTree);
        }
        for (const unsigned jobs : kJobs) {
            fs::remove(dir_ / ("p" + std::to_string(jobs) + ".pack"));
            fs::remove_all(dir_ / ("out" + std::to_string(jobs)));
        }
    }
}

// A process allowed few open files gets a narrower window, or extraction on
// one thread, rather than files that cannot be made.
TEST_F(ParallelPackTest, FewOpenFilesStillExtractEverything)
{
    const Tree tree{"many small files", false, 1, ManySmallFiles()};
    const std::vector<TPackItem> items = Items(tree.sources);
    const std::string pack = Create("p.pack", tree, items, 1);
    TLZMAArchive archive(pack);
    archive.ExtractFiles(dir_ / "reference", "*.*", true, 1);
    const auto reference = Snapshot(dir_ / "reference");
    struct Case {
        rlim_t openFiles;
        unsigned jobs;
    };
    // Windows of 36 and of 6 entries (under one batch), then one thread.
    for (const Case c : {Case{200, 4}, Case{140, 4}, Case{40, 2}}) {
        SCOPED_TRACE(std::to_string(c.openFiles) + " open files, " + std::to_string(c.jobs) + " jobs");
        const std::string out = dir_ / ("out" + std::to_string(c.openFiles));
        {
            const test::SoftLimit limit(RLIMIT_NOFILE, c.openFiles);
            EXPECT_EQ(archive.ExtractFiles(out, "*.*", true, c.jobs), static_cast<int>(items.size()));
        }
        EXPECT_EQ(Snapshot(out), reference);
    }
}

// What the handlers see: each entry's first and last report, and every error,
// in the order they came, all on the calling thread.
struct Reports {
    explicit Reports(TLZMAArchive& archive)
    {
        const std::thread::id caller = std::this_thread::get_id();
        archive.OnProgress = [this, caller](TLZMAArchive&, TLZMAOperation, const TLZMAFileInfo* entry, int64_t position) {
            onOtherThread = onOtherThread || std::this_thread::get_id() != caller;
            if (entry != nullptr && (position == 0 || static_cast<uint64_t>(position) == entry->Size))
                seen.push_back(entry->Name + "@" + std::to_string(position));
        };
        archive.OnError = [this, caller](TLZMAArchive&, TLZMAOperation, const TLZMAFileInfo*, const std::string& message,
                                         bool& raiseIt) {
            onOtherThread = onOtherThread || std::this_thread::get_id() != caller;
            seen.push_back(message);
            raiseIt = false;
        };
    }
    std::vector<std::string> seen;
    bool onOtherThread = false;
};

TEST_F(ParallelPackTest, TheFirstFailureInMapOrderIsTheOneReported)
{
    std::vector<test::PackEntry> entries = {
        {"a.txt", "alpha"}, {"b.txt", Text(100000, 1)}, {"c.txt", Text(200000, 2)},
        {"d.txt", Text(200000, 3)}, {"e.txt", Text(150000, 4)}, {"f.txt", "last"}};
    entries[1].crc = 1;  // a CRC error goes to the error handler, which goes on
    entries[4].crc = 2;
    const std::string packPath = dir_ / "p.pack";
    test::Bytes bytes = test::BuildPack(2, false, entries);
    // d.txt's stream damaged: a data error ends the extraction.
    uint64_t damaged = 0;
    {
        test::WriteFile(packPath, bytes);
        TLZMAArchive archive(packPath);
        const TLZMAFileInfo* d = archive.FileMap().Items(3);
        damaged = d->Offset + d->PackedSize / 2;
    }
    for (uint64_t i = damaged; i < damaged + 64; ++i)
        bytes[i] = static_cast<uint8_t>(~bytes[i]);
    test::WriteFile(packPath, bytes);

    std::vector<std::string> referenceReports;
    for (const unsigned jobs : kJobs) {
        SCOPED_TRACE(jobs);
        const std::string out = dir_ / ("out" + std::to_string(jobs));
        TLZMAArchive archive(packPath);
        Reports reports(archive);
        EXPECT_THROW(archive.ExtractFiles(out, "*.*", true, jobs), ECompressDataError);
        EXPECT_FALSE(reports.onOtherThread);
        EXPECT_EQ(reports.seen.front(), "a.txt@0");
        EXPECT_NE(std::find(reports.seen.begin(), reports.seen.end(), Format(kCrcError, "b.txt")),
                  reports.seen.end());
        EXPECT_EQ(reports.seen.back(), "d.txt@0") << "nothing is reported after the failing entry";
        if (referenceReports.empty())
            referenceReports = reports.seen;
        EXPECT_EQ(reports.seen, referenceReports);
        // Nothing after the failure is left, not even without a name.
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(out))
            names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "c.txt"}));
    }
}

TEST_F(ParallelPackTest, ACancelStopsAtTheSameEntryForAnyNumberOfJobs)
{
    const Tree& tree = kTrees[0];
    const std::vector<TPackItem> items = Items(tree.sources);
    const auto cancelAt = [](const std::string& name) {
        return [name](TLZMAArchive& sender, TLZMAOperation, const TLZMAFileInfo* entry, int64_t) {
            if (entry != nullptr && entry->Name == name)
                sender.Abort("");
        };
    };
    std::string referencePack;
    std::map<std::string, std::string> referenceTree;
    const std::string whole = Create("whole.pack", tree, items, 1);
    for (const unsigned jobs : kJobs) {
        SCOPED_TRACE(jobs);
        const std::string path = dir_ / ("cancelled" + std::to_string(jobs) + ".pack");
        {
            TLZMAArchive archive(path);
            archive.OnProgress = cancelAt("Bin\\lib\\text.txt");
            EXPECT_FALSE(archive.AddAll(items, jobs));
            // Going on clears the cancel, so that the pack is written on closing.
            archive.OnProgress = nullptr;
            EXPECT_TRUE(archive.AddFile(items.back().sourcePath, "after.txt"));
            archive.Close();
        }
        const test::Bytes written = test::ReadFile(path);
        const std::string bytes(written.begin(), written.end());
        if (referencePack.empty())
            referencePack = bytes;
        EXPECT_EQ(bytes, referencePack);

        TLZMAArchive extracted(whole);
        extracted.OnProgress = cancelAt("many\\n3.txt");
        const std::string out = dir_ / ("out" + std::to_string(jobs));
        const size_t descriptors = OpenDescriptors();
        extracted.ExtractFiles(out, "*.*", true, jobs);
        EXPECT_EQ(OpenDescriptors(), descriptors);
        if (referenceTree.empty())
            referenceTree = Snapshot(out);
        EXPECT_EQ(Snapshot(out), referenceTree);
        EXPECT_FALSE(fs::exists(out + "/many/n3.txt"));
    }
    TLZMAArchive reopened(dir_ / "cancelled1.pack");
    ASSERT_EQ(reopened.FileMap().Count(), 5u) << "the entries before the cancelled one, and the one after";
    EXPECT_EQ(reopened.FileMap().Items(3)->Name, "Bin\\lib");
    const TLZMAFileInfo* failed = nullptr;
    EXPECT_TRUE(reopened.TestFiles(failed));
}

// Workers make new files in the target's root; a folder below it on another
// file system gets a copy, which must keep what the file itself had.
TEST_F(ParallelPackTest, AFolderOnAnotherFileSystemGetsWholeFiles)
{
    const std::string out = dir_ / "out";
    fs::create_directories(out + "/mnt");
    if (::mount("none", (out + "/mnt").c_str(), "tmpfs", 0, nullptr) != 0)
        GTEST_SKIP() << "mounting needs privileges this run lacks";
    const std::string script = "#!/bin/sh\necho started\n";
    const Tree tree{"mount point", false, 3, {{"mnt", "", true}, {"mnt\\start", script}, {"mnt\\data.txt", "data"}}};
    TLZMAArchive archive(Create("p.pack", tree, Items(tree.sources), 2));
    const int extracted = archive.ExtractFiles(out, "*.*", true, 2);
    struct stat info {};
    ::stat((out + "/mnt/start").c_str(), &info);
    const std::string copied = TempDir::Read(out + "/mnt/start");
    const auto readOnly = platform::GetAttributes(out + "/mnt/data.txt").value_or(0) & platform::faReadOnly;
    ::umount((out + "/mnt").c_str());
    EXPECT_EQ(extracted, 3);
    EXPECT_EQ(copied, script);
    EXPECT_NE(info.st_mode & S_IXUSR, 0u);
    EXPECT_EQ(info.st_mtime, platform::UnixTimeFromDosDateTime(0x5A8B6001));
    EXPECT_NE(readOnly, 0u);
}

// A reproducible pack stores the times it is given, not the sources' own,
// whichever way the files are compressed.
TEST_F(ParallelPackTest, GivenFileTimesReplaceTheSourcesOwn)
{
    constexpr uint32_t kGiven = 0x5B2C0000;
    std::vector<TPackItem> items = Items({{"Bin", "", true}, {"Bin\\a.txt", "a"}, {"b.txt", "b"}});
    items[1].fileDateTime = kGiven;
    for (const bool solid : {false, true}) {
        for (const unsigned jobs : kJobs) {
            SCOPED_TRACE(std::string(solid ? "solid" : "per-entry") + ", jobs " + std::to_string(jobs));
            const Tree tree{"given times", solid, 1, {}};
            TLZMAArchive archive(Create("p" + std::to_string(solid) + std::to_string(jobs) + ".pack", tree, items, jobs));
            EXPECT_EQ(archive.FileMap().Items(0)->DateTime, kFolderTime);
            EXPECT_EQ(archive.FileMap().Items(1)->DateTime, kGiven);
            EXPECT_EQ(archive.FileMap().Items(2)->DateTime, *platform::GetDosDateTime(items[2].sourcePath));
        }
    }
}

// A file whose stream may hold more than two jobs let files ahead of their
// turns hold (16 MiB a job) starts only in its turn, while the files after
// it run ahead; the pack is still the one of one job. Sparse, so that the
// file costs neither disk nor reading.
TEST_F(ParallelPackTest, AFileTooHeavyToStartAheadStartsInItsTurn)
{
    const Tree tree{"a heavy file", false, 1, {}};
    const std::vector<TPackItem> items =
        Items({{"a.txt", Text(100000, 1)}, {"zeros", ""}, {"b.txt", Text(100000, 2)}, {"c.txt", "c"}});
    fs::resize_file(items[1].sourcePath, 33 << 20);
    const test::Bytes one = test::ReadFile(Create("one.pack", tree, items, 1));
    EXPECT_EQ(test::ReadFile(Create("two.pack", tree, items, 2)), one);
}

TEST_F(ParallelPackTest, SourceErrorsComeInTheirTurn)
{
    std::vector<TPackItem> items = Items({{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}});
    items[1].sourcePath = dir_ / "missing";
    items[2].sourcePath = "/dev/zero";
    for (const unsigned jobs : kJobs) {
        SCOPED_TRACE(jobs);
        const std::string path = dir_ / ("p" + std::to_string(jobs) + ".pack");
        TLZMAArchive archive(path);
        try {
            archive.AddAll(items, jobs);
            ADD_FAILURE() << "no error";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(std::string(e.what()), Format(kCannotOpenFile, (dir_ / "missing").c_str()));
        }
        EXPECT_EQ(archive.FileMap().Count(), 1u);
    }
}

} // namespace
} // namespace norva
