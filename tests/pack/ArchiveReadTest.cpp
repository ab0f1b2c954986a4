/*
 * Builds packs byte by byte with the PackBuilder helpers, puts them on disk through
 * ArchiveTest::Pack and reads them back through TLZMAArchive, so a header, map or stream can be
 * spoiled at an exact place. It covers opening, extraction, and then errors, cancelling and
 * progress. LayoutTest repeats its tests for both pack versions and both kinds, KindTest for solid
 * and per-entry packs of version 2. An open archive holds its file exclusively, so an archive has
 * to be gone before the same path is opened again. Expected contents come from the same
 * deterministic helpers that filled the pack.
 */
#include "PackBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unchangeable.h"

#include "config/Cp1251.h"
#include "pack/LzmaArchive.h"
#include "pack/LzmaErrors.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <tuple>

namespace norva {
namespace {

using test::Bytes;
using test::PackEntry;

// Gives the same text for the same size, so a test can call it again for the expected content
// instead of keeping a copy. It begins "0\n7919,5831,": 2 * 7919 is 15838, and 15838 % 10007 is
// 5831. A line ends after each thirteenth number.
std::string Big(size_t size)
{
    std::string s;
    for (size_t i = 0; s.size() < size; ++i)
        s += std::to_string(i * 7919 % 10007) + (i % 13 ? "," : "\n");
    // The loop stops at or past the size, so the last number may be cut in the middle.
    s.resize(size);
    return s;
}

// The tests rely on the order: entry 0 is the folder whose date is checked, entry 2 is the large
// file that a mask skips, and entry 5 has the name outside ASCII. Entries added or moved here
// change the counts and indexes expected below.
std::vector<PackEntry> SampleEntries()
{
    std::vector<PackEntry> entries = {
        {"data", "", true},
        {"data\\a.txt", "alpha"},
        {"data\\sub\\b.bin", Big(200000)},
        {"empty.txt", ""},
        {"data\\ro.txt", "read only"},
        {"data\\\xCE\xF2\xF7\xB8\xF2.txt", "report"},  // Отчёт.txt in Windows-1251
    };
    entries[0].dateTime = 0x58A45000;  // 2024-05-04 10:00, older than the files put into it
    entries[3].crc = 0x12345678;  // never compared for an empty entry
    // Bit 0 is the read-only flag; ExtractsTheWholeTreeWithTimesAndAttributes expects it on the
    // extracted file and expects it missing on the other files.
    entries[4].attributes = 0x21;
    return entries;
}

// Gives each test its own folder with one pack path and one target folder. The order of the fields
// matters: packPath and out are built from dir, so dir has to be declared before them.
class ArchiveTest : public testing::Test {
protected:
    // Writes over the pack of an earlier call, which lets a loop run many cases through one path.
    std::string Pack(const Bytes& bytes)
    {
        test::WriteFile(packPath, bytes);
        return packPath;
    }
    // Without a name this is the target folder itself, with no separator at its end; names are
    // given with "/" and turned into the platform's form.
    std::string Out(const std::string& name = "") const { return out + (name.empty() ? "" : test::TempDir::Native("/" + name)); }

    test::TempDir dir;
    std::string packPath = dir / "pack.dat";
    std::string out = dir / "out";
};

// ---- opening ------------------------------------------------------------

TEST_F(ArchiveTest, RefusesFilesThatAreNotPacks)
{
    const Bytes sound = test::BuildPack(2, false, {{"a", "x"}});
    // The map would start at 38 and the file ends at 42, so it is one byte short of the 43 that
    // the reader asks for even of version 1.
    Bytes wouldBeVersion1 = test::Header(1, 0, 0, 38, 4);
    wouldBeVersion1.resize(42, 0);
    // The cases below patch fixed places of the header: the version at byte 11, MapOffset in bytes
    // 31 to 38 with the lowest byte first, and MapSize in bytes 39 to 42.
    Bytes mapSizeZero = sound;
    std::fill(mapSizeZero.begin() + 39, mapSizeZero.begin() + 43, 0);
    Bytes version3 = sound;
    version3[11] = 3;
    Bytes mapOffsetPastEnd = sound;
    mapOffsetPastEnd[31 + 4] = 1;  // 2^32 + something
    // The map is only its count, which promises five records that do not follow.
    Bytes countTooLarge;
    pack::PutLe32(countTooLarge, 5);
    // One record, then megabytes of zeros that compress to almost nothing;
    // padding behind the map stream lets the file's length vouch for them.
    Bytes bomb;
    pack::PutLe32(bomb, 1);
    test::PutRecord(bomb, 2, {"d", "", true}, 0, 0);
    bomb.resize(16 << 20, 0);
    // The 64 KiB of padding would make 16 MiB of map look like an expansion of at most 1:256 if it
    // were measured against the rest of the file. The refusal therefore has to come from what the
    // map stream itself takes up.
    Bytes paddedBomb = test::Assemble(2, 0, {}, bomb);
    paddedBomb.resize(paddedBomb.size() + (64 << 10), 0);
    // The map is decoded ahead of its parsing: a record refused early must
    // stop the decoding of the megabyte behind it.
    Bytes refusedEarly;
    pack::PutLe32(refusedEarly, 2);
    test::PutRecord(refusedEarly, 2, {"a.txt", "x"}, 0, 0);
    std::fill(refusedEarly.begin() + 4 + 40, refusedEarly.begin() + 4 + 44, 0xFF);  // its name length
    // Noise hardly compresses, so this map stays far below the 1:1024 limit and the broken name
    // length is what gets it refused. The fixed seed keeps the bytes the same in each run.
    std::mt19937 random(7);
    for (int i = 0; i < (1 << 20); ++i)
        refusedEarly.push_back(static_cast<uint8_t>(random()));
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty file", {}},
        {"20 bytes", Bytes(sound.begin(), sound.begin() + 20)},
        {"version 1 shorter than 43 bytes", wouldBeVersion1},
        {"version 3", version3},
        {"MapSize 0", mapSizeZero},
        {"MapOffset past the end", mapOffsetPastEnd},
        {"MapSize far beyond what the map could hold", test::Assemble(2, 0, {}, Bytes(4, 0), 0xFFFFFFF0)},
        {"Count with no records behind it", test::Assemble(2, 0, {}, countTooLarge)},
        {"map stream expanding beyond 1:1024, padded behind", paddedBomb},
        {"a malformed first record before a megabyte of map", test::Assemble(2, 0, {}, refusedEarly)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pack(c.bytes);
        // LZMA errors are caught ahead of the general Exception, so that one of them is reported
        // as the wrong kind of failure and not merely as a wrong text.
        try {
            TLZMAArchive archive(packPath);
            ADD_FAILURE() << "opened";
        } catch (const ECompressError&) {
            ADD_FAILURE() << "LZMA error instead of a refusal";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), "Not valid LZMA-pack file «" + packPath + "»");
        }
        // Compares the whole file, since opening a path can also create or write a pack; a refusal
        // must not have touched a byte.
        EXPECT_EQ(test::ReadFile(packPath), c.bytes) << "a refused file stays as it was";
    }
}

// Here the header passes the checks and only decoding the map fails, so the error is an LZMA data
// error with its code and not the "Not valid LZMA-pack file" refusal.
TEST_F(ArchiveTest, MapErrorsAreLzmaDataErrors)
{
    // MapOffset is set to the file's length, which leaves no byte for the map stream.
    Bytes atEnd = test::BuildPack(2, false, {{"a", "x"}});
    const uint64_t length = atEnd.size();
    for (int i = 0; i < 8; ++i)
        atEnd[31 + i] = static_cast<uint8_t>(length >> (8 * i));
    // The map decodes to its 4 bytes of count while the header announces 5, so the decoder is
    // asked for one byte more than the stream gives.
    const Bytes sizeOneMore = test::Assemble(2, 0, {}, Bytes(4, 0), 5);
    for (const auto& [bytes, code] : {std::pair{atEnd, 1}, std::pair{sizeOneMore, 6}}) {
        Pack(bytes);
        try {
            TLZMAArchive archive(packPath);
            ADD_FAILURE() << "opened";
        } catch (const ECompressDataError& e) {
            EXPECT_EQ(e.Code(), code);
        }
    }
}

// The first byte of a record states its size. The reader must find the second record by the fields
// it has really read: a step of 255 bytes from the first record would lead past the end of this
// map.
TEST_F(ArchiveTest, ReadsRecordsWhateverTheirRecordSize)
{
    Bytes map;
    pack::PutLe32(map, 2);
    test::PutRecord(map, 2, {"d", "", true}, 0, 0);
    test::PutRecord(map, 2, {"d\\e.txt", ""}, 0, 0);
    map[4] = 0xFF;  // the first record claims 255 bytes
    Pack(test::Assemble(2, 0, {}, map));
    TLZMAArchive archive(packPath);
    ASSERT_EQ(archive.FileMap().Count(), 2u);
    EXPECT_EQ(archive.FileMap().Items(1)->Name, "d\\e.txt");
    // The folder counts as an extracted entry as well as the empty file, hence 2.
    EXPECT_EQ(archive.ExtractFiles(Out(), "*.*", true), 2);
    EXPECT_TRUE(platform::FileExists(Out("d/e.txt")));
}

#ifndef _WIN32
// Permission bits and a forked reader are POSIX.
// An installer runs from a CD or a read-only share: reading needs no write access.
TEST_F(ArchiveTest, ReadsPacksThatCannotBeWritten)
{
    Pack(test::BuildPack(2, false, {{"d\\a.txt", "alpha"}}));
    // The child may run as another user, who needs to pass through this folder to reach the pack.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
    struct Case {
        const char* what;
        bool immutable;  // else mode 0444, read by a user who may not write it
    } cases[] = {{"immutable file", true}, {"mode 0444", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Out());
        std::filesystem::create_directories(Out());
        std::filesystem::permissions(Out(), std::filesystem::perms::all);
        std::unique_ptr<test::Unchangeable> locked;
        if (c.immutable) {
            locked = std::make_unique<test::Unchangeable>(packPath);
            // The case is passed over when the flag could not be set, because the pack would then
            // be an ordinary writable file and prove nothing.
            if (!locked->Active() || ::geteuid() != 0)
                continue;  // only root can set the flag
        } else {
            ::chmod(packPath.c_str(), 0444);
        }
        // The reading is done in a child because a process that has given up root cannot take it
        // back, and the tests after this one need the old rights. The group is dropped before the
        // user, as setgid would be refused afterwards.
        const pid_t child = ::fork();
        if (child == 0) {
            // Root may write anything: a user who may not stands in.
            if (!c.immutable && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(3);
            // The child reports only through its exit code: 0 for success, 1 when reading returned
            // a failure, 2 for an exception, 3 when root could not be dropped. It leaves by _exit,
            // so it does not run the parent's cleanup, such as the removal of the test folder.
            try {
                TLZMAArchive archive(packPath);
                const TLZMAFileInfo* failed = nullptr;
                const bool read = archive.TestFiles(failed) && archive.ExtractFiles(Out(), "*.*", true) == 1;
                ::_exit(read ? 0 : 1);
            } catch (...) {
                ::_exit(2);
            }
        }
        // The value -1 does not pass WIFEXITED, so a fork or waitpid that fails leaves the case
        // failed.
        int status = -1;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(test::TempDir::Read(Out("d/a.txt")), "alpha");
        ::chmod(packPath.c_str(), 0644);
    }
}
#endif

// A map of four zero bytes is a count of 0. Such a pack opens normally: it has no entries and it
// is not a refused file.
TEST_F(ArchiveTest, EmptyMapListsNothing)
{
    Pack(test::Assemble(2, 0, {}, Bytes(4, 0)));
    TLZMAArchive archive(packPath);
    EXPECT_EQ(archive.FileMap().Count(), 0u);
    EXPECT_EQ(archive.ExtractFiles(Out(), "*.*", true), 0);
    EXPECT_FALSE(archive.Modified());
}

// The second open must fail while the first archive is alive, even within one process and for
// reading only.
TEST_F(ArchiveTest, HoldsThePackExclusively)
{
    Pack(test::BuildPack(2, false, {{"a", "x"}}));
    TLZMAArchive first(packPath);
    try {
        TLZMAArchive second(packPath);
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Не могу открыть файл " + packPath);
    }
}

// ---- extraction of every layout ------------------------------------------

class LayoutTest : public ArchiveTest, public testing::WithParamInterface<std::tuple<uint32_t, bool>> {};

// Checks one tree in each combination of version and kind, so a difference in record layout or in
// the way streams are joined shows up as a failure of its own named case.
TEST_P(LayoutTest, ExtractsTheWholeTreeWithTimesAndAttributes)
{
    const auto [version, solid] = GetParam();
    const std::vector<PackEntry> entries = SampleEntries();
    Pack(test::BuildPack(version, solid, entries));
    TLZMAArchive archive(packPath);
    EXPECT_EQ(archive.IsSolid(), solid);
    ASSERT_EQ(archive.FileMap().Count(), entries.size());
    // The pack stores the name in Windows-1251 and the map hands it out in UTF-8.
    EXPECT_EQ(archive.FileMap().Items(5)->Name, "data\\Отчёт.txt");

    // All 6 entries count here, the folder included; the extraction without paths below counts
    // only the 5 files.
    EXPECT_EQ(archive.ExtractFiles(Out(), "*.*", true), static_cast<int>(entries.size()));
    EXPECT_TRUE(platform::DirectoryExists(Out("data")));
    // The folder keeps its date although files went into it afterwards.
    EXPECT_EQ(platform::GetDosDateTime(Out("data")), entries[0].dateTime);
    for (const PackEntry& e : entries) {
        if (e.directory)
            continue;
        const std::string path = platform::ToNativePath(Out() + "\\" + Cp1251ToUtf8(e.name));
        SCOPED_TRACE(path);
        EXPECT_EQ(test::TempDir::Read(path), e.content);
        EXPECT_EQ(platform::GetDosDateTime(path), e.dateTime);
        EXPECT_EQ((platform::GetAttributes(path).value_or(0) & platform::faReadOnly) != 0, (e.attributes & 1) != 0);
    }
    // The sum is 5 + 200000 + 0 + 9 + 6 = 200020 bytes; the folder and the empty file add nothing.
    // Whole numbers of this size are exact in a double, so comparing for equality is sound.
    double total = 0;
    for (const PackEntry& e : entries)
        total += static_cast<double>(e.content.size());
    EXPECT_EQ(archive.BytesProcessed, total);

    // Starts at a real entry on purpose: TestFiles has to set it to null on success, and a null
    // start would not show whether it does.
    const TLZMAFileInfo* failed = archive.FileMap().Items(0);
    EXPECT_TRUE(archive.TestFiles(failed));
    EXPECT_EQ(failed, nullptr);
}

// The folder entry is neither created nor counted, and each file keeps only the last part of its
// name.
TEST_P(LayoutTest, WithoutPathsPutsFilesDirectlyIntoTheTarget)
{
    const auto [version, solid] = GetParam();
    Pack(test::BuildPack(version, solid, SampleEntries()));
    TLZMAArchive archive(packPath);
    EXPECT_EQ(archive.ExtractFiles(Out(), "*.*", false), 5);
    EXPECT_FALSE(platform::DirectoryExists(Out("data")));
    EXPECT_EQ(test::TempDir::Read(Out("b.bin")), Big(200000));
    EXPECT_EQ(test::TempDir::Read(Out("Отчёт.txt")), "report");
}

TEST_P(LayoutTest, MaskSelectsEntriesAndEarlierOnesAreReadThrough)
{
    const auto [version, solid] = GetParam();
    Pack(test::BuildPack(version, solid, SampleEntries()));
    TLZMAArchive archive(packPath);
    std::vector<std::string> reported;
    // Position 0 is reported as an entry begins, which makes it the mark for the entries that were
    // really read, wanted or not.
    archive.OnProgress = [&](TLZMAArchive&, TLZMAOperation op, const TLZMAFileInfo* e, int64_t position) {
        EXPECT_EQ(op, loExtract);
        if (position == 0)
            reported.push_back(e->Name);
    };
    // The mask is matched without regard to folders: a.txt, ro.txt and Отчёт.txt in "data" count
    // along with empty.txt at the top, which makes 4.
    EXPECT_EQ(archive.ExtractFiles(Out(), "*.txt", true), 4);
    EXPECT_FALSE(platform::PathExists(Out("data/sub/b.bin")));
    EXPECT_EQ(test::TempDir::Read(Out("data/Отчёт.txt")), "report");
    // A solid pack has to decode (and check) the skipped entry too.
    const bool skippedSeen = std::find(reported.begin(), reported.end(), "data\\sub\\b.bin") != reported.end();
    EXPECT_EQ(skippedSeen, solid);

    // Asks for an entry that lies before the last one read. In a solid pack its data can be
    // reached only through the entries ahead of it, so the reader must not simply go on from where
    // it stands.
    EXPECT_EQ(archive.ExtractFiles(Out("only"), "data\\sub\\*", true), 1);
    EXPECT_EQ(test::TempDir::Read(Out("only/data/sub/b.bin")), Big(200000));
}

INSTANTIATE_TEST_SUITE_P(VersionsAndKinds, LayoutTest,
                         testing::Combine(testing::Values(1u, 2u), testing::Bool()),
                         [](const auto& info) {
                             return "v" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "_solid" : "_per_entry");
                         });

// ---- errors, cancel and progress ------------------------------------------

class KindTest : public ArchiveTest, public testing::WithParamInterface<bool> {
protected:
    bool Solid() const { return GetParam(); }
};

// TestFiles answers a wrong checksum with false and the entry, without calling OnError, and stops
// there. ExtractFiles calls OnError first and then raises, unless the handler clears its flag.
TEST_P(KindTest, CrcMismatchFailsTestQuietlyAndExtractLoudly)
{
    std::vector<PackEntry> entries = {{"a.txt", "first"}, {"b.txt", "second"}, {"c.txt", "third"}};
    entries[1].crc = 1;
    Pack(test::BuildPack(2, Solid(), entries));
    TLZMAArchive archive(packPath);
    std::vector<std::string> tested;
    int errors = 0;
    archive.OnProgress = [&](TLZMAArchive&, TLZMAOperation, const TLZMAFileInfo* e, int64_t) { tested.push_back(e->Name); };
    archive.OnError = [&](TLZMAArchive&, TLZMAOperation, const TLZMAFileInfo*, const std::string&, bool&) { ++errors; };

    const TLZMAFileInfo* failed = nullptr;
    EXPECT_FALSE(archive.TestFiles(failed));
    EXPECT_EQ(failed, archive.FileMap().Items(1));
    EXPECT_EQ(errors, 0);
    // The entry after the bad one must not have been started.
    EXPECT_EQ(std::count(tested.begin(), tested.end(), "c.txt"), 0);

    try {
        archive.ExtractFiles(Out(), "*.*", true);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Crc error for file «b.txt»");
    }
    // The handler left its flag alone, so it was called once and the exception still followed.
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(test::TempDir::Read(Out("a.txt")), "first");

    // With the flag cleared the bad entry is left out of the count and extraction goes on: a.txt
    // and c.txt make 2.
    archive.OnError = [](TLZMAArchive&, TLZMAOperation, const TLZMAFileInfo*, const std::string&, bool& raise) {
        raise = false;
    };
    EXPECT_EQ(archive.ExtractFiles(Out(), "*.*", true), 2);
    EXPECT_EQ(test::TempDir::Read(Out("c.txt")), "third");
}

// A damaged stream says only what went wrong; the failure tells where.
TEST_P(KindTest, DecodingFailuresNameTheirEntry)
{
    // The second entry claims more than the stream holds: the decoder runs out.
    PackEntry cut("sub\\b.bin", "second");
    // The entry claims 1 MiB and holds 6 bytes. In a solid pack the decoder first runs on into the
    // text of c.txt, yet the error must still name the entry that was being read.
    cut.size = 1 << 20;
    Pack(test::BuildPack(2, Solid(), {{"a.txt", "first"}, cut, {"c.txt", "third"}}));
    TLZMAArchive archive(packPath);
    const TLZMAFileInfo* failed = nullptr;
    // The same failure is provoked by testing, by extraction, and by extraction with 4 as its last
    // argument; all three must give the same text.
    const std::function<void()> runs[] = {
        [&] { archive.TestFiles(failed); },
        [&] { archive.ExtractFiles(Out("one"), "*.*", true); },
        [&] { archive.ExtractFiles(Out("jobs"), "*.*", true, 4); },
    };
    for (const auto& run : runs) {
        try {
            run();
            ADD_FAILURE() << "no failure";
        } catch (const ECompressDataError& e) {
            const std::string named = "sub\\b.bin: lzma: Compressed data is corrupted (" + std::to_string(e.Code()) + ")";
            EXPECT_EQ(e.what(), named);
            EXPECT_TRUE(e.Code() == 5 || e.Code() == 6) << e.Code();
        }
    }
    // TestFiles left by an exception, so it must have set the entry before the error went out.
    EXPECT_EQ(failed, archive.FileMap().Items(1));
    EXPECT_EQ(test::TempDir::Read(Out("one/a.txt")), "first");
    EXPECT_FALSE(platform::PathExists(Out("one/sub/b.bin")));
}

// One handler serves both runs because it captures the message by reference: with a text Abort
// ends in an exception, with an empty one extraction just returns what it had finished.
TEST_P(KindTest, AbortWithAMessageRaisesItAndWithoutEndsQuietly)
{
    Pack(test::BuildPack(2, Solid(), {{"a.txt", "first"}, {"b.txt", Big(150000)}, {"c.txt", "third"}}));
    TLZMAArchive archive(packPath);
    std::string message;
    archive.OnProgress = [&](TLZMAArchive& sender, TLZMAOperation, const TLZMAFileInfo* e, int64_t position) {
        if (e->Name == "b.txt" && position == 65536)
            sender.Abort(message);
    };
    message = "Прервано";
    try {
        archive.ExtractFiles(Out("loud"), "*.*", true);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Прервано");
    }
    message.clear();
    EXPECT_EQ(archive.ExtractFiles(Out("quiet"), "*.*", true), 1);
    EXPECT_TRUE(archive.Cancelled());
    EXPECT_FALSE(platform::PathExists(Out("quiet/c.txt")));
    // The 5 bytes of a.txt and the one block of b.txt read before the abort, 65541 in all. The
    // bytes of the earlier loud run are not in it, so the count starts afresh with each call.
    EXPECT_EQ(archive.BytesProcessed, 5 + 65536);

    // Outside a progress handler Abort has no effect.
    archive.OnProgress = nullptr;
    // A call to Abort between operations must not be remembered and cancel the next one; the
    // extraction that follows runs through and also clears the cancelled state.
    archive.Abort("ignored");
    EXPECT_EQ(archive.ExtractFiles(Out("all"), "*.*", true), 3);
    EXPECT_FALSE(archive.Cancelled());
}

TEST_P(KindTest, ReportsProgressPerBlockAndOnceMoreAtTheEnd)
{
    Pack(test::BuildPack(2, Solid(), {{"b.bin", Big(140000)}}));
    TLZMAArchive archive(packPath);
    std::vector<int64_t> positions;
    archive.OnProgress = [&](TLZMAArchive&, TLZMAOperation op, const TLZMAFileInfo*, int64_t position) {
        EXPECT_EQ(op, loTest);
        positions.push_back(position);
    };
    EXPECT_TRUE(archive.TestFile(archive.FileMap().Items(0)));
    // Blocks are 65536 bytes: 0 at the start, two full blocks, then the remaining 8928 bytes up to
    // 140000. The end is reported a second time when the entry is done, so a handler must cope
    // with a position that does not advance.
    EXPECT_EQ(positions, (std::vector<int64_t>{0, 65536, 131072, 140000, 140000}));
}

// Covers parent steps, also behind a harmless first part, a leading separator, a drive, a bare
// ".." and an empty name. Without a handler the first of them ends the extraction.
TEST_P(KindTest, RefusesNamesThatLeaveTheTargetAndGoesOn)
{
    std::vector<PackEntry> entries = {{"..\\evil.txt", "x"},       {"a\\..\\..\\evil2.txt", "x"}, {"\\abs.txt", "x"},
                                      {"C:\\drive.txt", "x"},      {"..", "", true},              {"", "x"},
                                      {"good\\ok.txt", "fine"}};
    Pack(test::BuildPack(2, Solid(), entries));
    TLZMAArchive archive(packPath);
    try {
        archive.ExtractFiles(Out(), "*.*", true);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Недопустимое имя файла в архиве «..\\evil.txt»");
    }
    std::vector<std::string> refused;
    archive.OnError = [&](TLZMAArchive&, TLZMAOperation op, const TLZMAFileInfo* e, const std::string&, bool& raise) {
        EXPECT_EQ(op, loExtract);
        refused.push_back(e->Name);
        raise = false;
    };
    // The target lies two folders deep, so a file that climbed out by one level would still land
    // inside the test folder, where the full listing below finds it.
    EXPECT_EQ(archive.ExtractFiles(Out("deep/er"), "*", true), 1);
    EXPECT_EQ(refused.size(), 6u);
    EXPECT_EQ(test::TempDir::Read(Out("deep/er/good/ok.txt")), "fine");
    std::vector<std::string> created;
    for (const auto& p : std::filesystem::recursive_directory_iterator(dir.Path()))
        created.push_back(std::filesystem::relative(p.path(), dir.Path()).generic_string());
    std::sort(created.begin(), created.end());
    EXPECT_EQ(created, (std::vector<std::string>{"out", "out/deep", "out/deep/er", "out/deep/er/good",
                                                 "out/deep/er/good/ok.txt", "pack.dat"}));
}

// The first entry is larger than one block of 65536. In a solid pack its data still has to be
// decoded to the end after the target has failed, or b.txt would be read from the wrong place.
TEST_P(KindTest, AFailedTargetDoesNotDisturbTheFollowingEntries)
{
    Pack(test::BuildPack(2, Solid(), {{"blocked\\a.txt", Big(70000)}, {"b.txt", "second"}}));
    test::TempDir::Read(dir.Write("out/blocked", "a file where a directory is needed"));
    TLZMAArchive archive(packPath);
    std::vector<std::string> messages;
    archive.OnError = [&](TLZMAArchive&, TLZMAOperation, const TLZMAFileInfo*, const std::string& m, bool& raise) {
        messages.push_back(m);
        raise = false;
    };
    EXPECT_EQ(archive.ExtractFiles(Out(), "*.*", true), 1);
    EXPECT_EQ(messages, std::vector<std::string>{"Can not create directory struct «" + Out("blocked") + "»"});
    EXPECT_EQ(test::TempDir::Read(Out("b.txt")), "second");
}

// The checksum and the offset are both impossible, yet the file is created with its date and
// attributes, because an entry of size 0 is written without looking at either.
TEST_P(KindTest, EmptyEntryNeedsNoStream)
{
    PackEntry empty("empty.txt");
    empty.crc = 0xFFFFFFFF;
    empty.attributes = 0x21;
    Pack(test::BuildPack(2, Solid(), {empty}));
    TLZMAArchive archive(packPath);
    archive.FileMap().Items(0)->Offset = ~0ull;  // never looked at
    EXPECT_TRUE(archive.ExtractFile(archive.FileMap().Items(0), Out() + "\\x\\e.txt"));
    EXPECT_EQ(test::TempDir::Read(Out("x/e.txt")), "");
    EXPECT_EQ(platform::GetDosDateTime(Out("x/e.txt")), empty.dateTime);
    EXPECT_NE(platform::GetAttributes(Out("x/e.txt")).value_or(0) & platform::faReadOnly, 0u);
    // No entry is answered with false and not with an exception.
    EXPECT_FALSE(archive.ExtractFile(nullptr, Out("y")));
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "solid" : "per_entry"; });

TEST_F(ArchiveTest, EmptyDestinationMeansTheCurrentDirectory)
{
    Pack(test::BuildPack(2, false, {{"sub\\here.txt", "here"}}));
    TLZMAArchive archive(packPath);
    const auto previous = std::filesystem::current_path();
    std::filesystem::create_directories(Out());
    std::filesystem::current_path(Out());
    const bool extracted = archive.ExtractFileTo(archive.FileMap().Items(0), "", true);
    // The current directory belongs to the whole process, so it is put back before the results are
    // checked; otherwise later tests would run in this test's folder.
    std::filesystem::current_path(previous);
    EXPECT_TRUE(extracted);
    EXPECT_EQ(test::TempDir::Read(Out("sub/here.txt")), "here");
}

TEST_F(ArchiveTest, EntryStreamIsCutAtItsPackedSize)
{
    Bytes bytes = test::BuildPack(2, false, {{"a.bin", Big(100000)}, {"b.txt", "next"}});
    Pack(bytes);
    {
        TLZMAArchive archive(packPath);
        // Tell the reader the stream is shorter than it is: the decoder must run dry
        // instead of reading on into the next entry.
        archive.FileMap().Items(0)->PackedSize /= 2;
        try {
            archive.TestFile(archive.FileMap().Items(0));
            FAIL();
        } catch (const ECompressDataError& e) {
            EXPECT_EQ(e.Code(), 5);
        }
        // A failed entry must leave the reader able to start the next stream at its own offset.
        EXPECT_TRUE(archive.TestFile(archive.FileMap().Items(1)));
    }
    // The archive was closed by the end of the block above, so its destructor has run too: the
    // halved PackedSize must not have been written back.
    EXPECT_EQ(test::ReadFile(packPath), bytes) << "reading never writes";
}

} // namespace
} // namespace norva
