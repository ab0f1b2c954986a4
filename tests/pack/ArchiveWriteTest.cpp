/*
 * Creates packs with TLZMAArchive and checks them by opening them again, by comparing header and
 * map with the layout, and by extracting. Entries are added to a new pack, and Flush, Close or the
 * destructor completes it with its map. A per-entry pack can drop replaced entries, move streams
 * together and take further entries after a flush; a solid pack is finished once and then takes
 * none. Much of the code checks that order of calls, along with cancelled moves, refused names and
 * sources that change while they are read.
 */
#include "PackBuilder.h"
#include "tests/support/TempDir.h"

#include "pack/LzmaArchive.h"
#include "pack/LzmaCompressor.h"
#include "pack/SourceFile.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <lzma.h>
#include <random>
#include <sys/stat.h>

namespace norva {
namespace {

using test::Bytes;

// Deterministic like a constant, but different for each seed, so streams that get mixed up are
// noticed. With seed 1 it begins "1\n56133;", since 2654435762 % 100003 is 56133.
std::string Mixed(size_t size, unsigned seed)
{
    std::string s;
    for (size_t i = 0; s.size() < size; ++i)
        s += std::to_string((i * 2654435761u + seed) % 100003) + (i % 11 ? ";" : "\n");
    s.resize(size);
    return s;
}

// Keeps the sources in "src" beside the new pack, which does not exist until an archive creates
// it. As packPath is built from dir, dir has to be declared first.
class WriterTest : public testing::Test {
protected:
    std::string Source(const std::string& name, const std::string& content, uint32_t dosTime = 0x5A8B6000)
    {
        const std::string path = dir.Write("src/" + name, content);
        // Sets the time after the content is written, as writing would replace it; tests can then
        // compare the exact value stored in the pack.
        platform::SetDosDateTime(path, dosTime);
        return path;
    }

    test::TempDir dir;
    std::string packPath = dir / "new.dat";
};

// A source that another program writes while it is packed: the entry gets
// what the file held when its reading began, or what is left of it. A file
// that grows as fast as it is read would otherwise never end.
TEST_F(WriterTest, ASourceChangingWhileItIsReadGivesWhatItHeldWhenReadingBegan)
{
    const std::string content = Mixed(300000, 5);
    const struct {
        const char* what;
        std::function<void(const std::string& path)> change;  // between two blocks
        // The growing file must give the 300000 bytes it had at the start. The shrinking one gives
        // 100000, because reading simply ends where the file now ends.
        std::string packed;
    } cases[] = {
        {"growing", [](const std::string& path) { std::ofstream(path, std::ios::app) << std::string(65536, 'g'); },
         content},
        {"shrinking", [](const std::string& path) { std::filesystem::resize_file(path, 100000); },
         content.substr(0, 100000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes the file anew for each case, so the second one does not start with what the first
        // has left.
        const std::string path = Source("changing.txt", content);
        pack::SourceFile source = pack::OpenSourceFile(path, "changing.txt");
        std::string stream;
        TLZMACompressor encoder(1, nullptr, [&](const void* bytes, size_t count) {
            stream.append(static_cast<const char*>(bytes), count);
        }, pack::ExpectedInput(source.file));
        int blocks = 0;
        ASSERT_TRUE(pack::FeedSource(source, encoder, [&] {
            // Enough changes to tell a reader that follows the file's end.
            if (++blocks < 40)
                c.change(path);
            return false;
        }));
        // Size and checksum must describe the bytes that were really fed in and not the length
        // seen at opening; otherwise the shrunken entry would fail its own check when read.
        EXPECT_EQ(source.entry->Size, c.packed.size());
        EXPECT_EQ(source.entry->CRC, lzma_crc32(reinterpret_cast<const uint8_t*>(c.packed.data()), c.packed.size(), 0));
    }
}

// The destructor alone completes the pack: 43 bytes of header, no data, the 7 bytes "MapPtr" with
// its closing zero, and at offset 50 a map stream that decodes to a 4-byte count.
TEST_F(WriterTest, CreatedAndDestroyedAtOnceLeavesAValidEmptyPack)
{
    { TLZMAArchive archive(packPath); }
    const Bytes bytes = test::ReadFile(packPath);
    ASSERT_GT(bytes.size(), 50u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 43), test::Header(2, 0, 0, 50, 4));
    // The length is given explicitly, since the zero at the end belongs to the marker and would be
    // lost in a plain literal.
    EXPECT_EQ(std::string(bytes.begin() + 43, bytes.begin() + 50), std::string("MapPtr\0", 7));
    // Filled with something other than zero, so that the zeros compared below must have come from
    // the decoder.
    std::string map(4, 'x');
    TLzmaBufDecompressor decoder(bytes.data() + 50, bytes.size() - 50, map.data(), map.size());
    decoder.Execute();
    EXPECT_EQ(map, std::string(4, '\0'));

    TLZMAArchive reopened(packPath);
    EXPECT_EQ(reopened.FileMap().Count(), 0u);
}

// The folders above the pack are not created for it, and the message speaks of creating, unlike
// the one for a pack that exists but cannot be opened.
TEST_F(WriterTest, NewFileThatCannotBeCreatedRaises)
{
    const std::string path = dir / "missing/dir/new.dat";
    try {
        TLZMAArchive archive(path);
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Не могу создать файл " + path);
    }
}

class WriterKindTest : public WriterTest, public testing::WithParamInterface<bool> {};

TEST_P(WriterKindTest, WrittenPackReadsBack)
{
    const bool solid = GetParam();
    const std::string big = Mixed(300000, 1);
    const std::string ro = Source("ro.txt", "read only", 0x5A8C7000);
    // The attribute comes last because Source still has to write the file and set its time.
    platform::SetAttributes(ro, platform::faReadOnly);
    {
        TLZMAArchive archive(packPath);
        // Kind and level have to be set before the first entry; afterwards both setters raise.
        archive.SetSolid(solid);
        archive.SetCompressionLevel(1);
        archive.AddDirectory("common", 0, 0x5A8B6000);
        EXPECT_TRUE(archive.AddFile(Source("big.bin", big), "common\\Bin\\big.bin"));
        EXPECT_TRUE(archive.AddFile(Source("empty", ""), "common\\empty"));
        EXPECT_TRUE(archive.AddFile(ro, "user\\Отчёт.txt"));
        archive.AddDirectory("user\\empty", 0, 0x5A8B6000);
        // Counts source bytes: 300000 for big.bin and 9 for "read only". The empty file and the
        // folders add nothing.
        EXPECT_EQ(archive.BytesCompressed, static_cast<double>(big.size() + 9));
        archive.Close();
    }
    TLZMAArchive archive(packPath);
    EXPECT_EQ(archive.IsSolid(), solid);
    ASSERT_EQ(archive.FileMap().Count(), 5u);
    // The lookup ignores letter case, for Cyrillic letters as well.
    const TLZMAFileInfo* report = archive.FileMap().Find("USER\\отчёт.TXT");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->DateTime, 0x5A8C7000u);
    EXPECT_NE(report->Attributes & platform::faReadOnly, 0u);
    EXPECT_EQ(report->CRC, test::Crc("read only"));
    EXPECT_TRUE(archive.FileMap().Items(0)->IsDirectory());
    // DataSize is the sum of the packed sizes, which cover the data region
    // exactly, in a solid pack too.
    uint64_t packed = 0;
    for (size_t i = 0; i < archive.FileMap().Count(); ++i)
        packed += archive.FileMap().Items(i)->PackedSize;
    EXPECT_EQ(archive.Header().DataSize, packed);
    // The map follows the header of 43 bytes, the data and the marker of 7 bytes, with no gap
    // between them.
    EXPECT_EQ(archive.Header().MapOffset, 43 + packed + 7);

    const TLZMAFileInfo* failed = nullptr;
    EXPECT_TRUE(archive.TestFiles(failed));
    // Three files and the two added folders. "user" and "common\\Bin" have no entry of their own
    // and are made on the way, so they are not counted.
    EXPECT_EQ(archive.ExtractFiles(dir / "out", "*.*", true), 5);
    EXPECT_EQ(test::TempDir::Read(dir / "out/common/Bin/big.bin"), big);
    EXPECT_EQ(test::TempDir::Read(dir / "out/user/Отчёт.txt"), "read only");
    EXPECT_EQ(platform::GetDosDateTime(dir / "out/user/empty"), 0x5A8B6000u);
}

// Writer and reader share the rules for names, so a pack cannot be written that later fails to
// extract. Beyond names that leave the target, this covers a separator at the end, 261 characters,
// letters that Windows-1251 lacks, and a zero inside the name.
TEST_P(WriterKindTest, RefusesNamesTheReaderWouldRefuse)
{
    const std::string source = Source("a.txt", "a");
    TLZMAArchive archive(packPath);
    archive.SetSolid(GetParam());
    for (const std::string& name : {std::string(), std::string("..\\x"), std::string("a\\"), std::string("\\a"),
                                    std::string("C:\\a"), std::string(261, 'n'), std::string("日本"),
                                    std::string("a\0b", 3)}) {
        try {
            archive.AddFile(source, name);
            ADD_FAILURE() << name;
        } catch (const Exception& e) {
            // The message shows a name only up to its first zero, so "a\0b" is expected as "a".
            EXPECT_EQ(std::string(e.what()), "Недопустимое имя файла в архиве «" + std::string(name.c_str()) + "»");
        }
        EXPECT_THROW(archive.AddDirectory(name, 0, 0), Exception);
    }
    EXPECT_EQ(archive.FileMap().Count(), 0u);
    // 260 characters is the longest name accepted. It also shows that the refusals before it left
    // the archive able to take entries.
    EXPECT_TRUE(archive.AddFile(source, std::string(260, 'n')));
}

#ifndef _WIN32
// FIFOs and /dev/zero are POSIX files.
TEST_P(WriterKindTest, RefusesSourcesThatAreNotRegularFiles)
{
    // Reading a FIFO without a writer would wait forever and /dev/zero never ends, so such sources
    // have to be refused before their content is read.
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& source : {fifo, std::string("/dev/zero"), dir.Path()}) {
        TLZMAArchive archive(dir / "p.dat");
        archive.SetSolid(GetParam());
        try {
            archive.AddFile(source, "x");
            ADD_FAILURE() << source;
        } catch (const Exception& e) {
            const bool refused = std::string(e.what()) == "«" + source + "» не является обычным файлом" ||
                                 std::string(e.what()) == "Не могу открыть файл " + source;
            EXPECT_TRUE(refused) << e.what();
        }
        EXPECT_EQ(archive.FileMap().Count(), 0u);
        archive.Close();
        // The pack is removed because an existing one would be opened instead of created, and an
        // opened pack takes no entries whatever the source is.
        platform::RemoveFile(dir / "p.dat");
    }
}
#endif

INSTANTIATE_TEST_SUITE_P(Kinds, WriterKindTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "solid" : "per_entry"; });

// Names are compared without letter case, so "A.TXT" replaces "a.txt" and the later entry wins.
// Flush removes the first stream and shifts the other two down, which leaves b.txt at offset 43
// and A.TXT right behind it.
TEST_F(WriterTest, PerEntryFlushDropsEarlierDuplicatesAndPacksStreamsBackToBack)
{
    std::vector<std::pair<const TLZMAFileInfo*, int64_t>> moves;
    {
        TLZMAArchive archive(packPath);
        archive.AddFile(Source("1", Mixed(80000, 1)), "a.txt");
        archive.AddFile(Source("2", Mixed(90000, 2)), "b.txt");
        archive.AddFile(Source("3", Mixed(70000, 3)), "A.TXT");
        archive.OnProgress = [&](TLZMAArchive&, TLZMAOperation op, const TLZMAFileInfo* e, int64_t position) {
            if (op == loMove)
                moves.emplace_back(e, position);
        };
        archive.Flush();
        EXPECT_FALSE(archive.Modified());
        ASSERT_EQ(archive.FileMap().Count(), 2u);
        // b.txt moved down into the room of the dropped entry, block by block.
        EXPECT_GT(moves.size(), 4u);
        EXPECT_EQ(moves.front().second, 0);
        // Entry 1, A.TXT, is moved last, and its final report gives the full packed size. The
        // entries are looked at while their archive still exists.
        EXPECT_EQ(moves.back().second, static_cast<int64_t>(archive.FileMap().Items(1)->PackedSize));
    }
    TLZMAArchive archive(packPath);
    ASSERT_EQ(archive.FileMap().Count(), 2u);
    EXPECT_EQ(archive.FileMap().Items(0)->Name, "b.txt");
    EXPECT_EQ(archive.FileMap().Items(1)->Name, "A.TXT");
    // Follows the streams from the end of the header: each one must start exactly where the one
    // before it ends.
    uint64_t expected = 43;
    for (size_t i = 0; i < archive.FileMap().Count(); ++i) {
        EXPECT_EQ(archive.FileMap().Items(i)->Offset, expected);
        expected += archive.FileMap().Items(i)->PackedSize;
    }
    const TLzmaArchiveHeader& header = archive.Header();
    EXPECT_EQ(header.DataSize, expected - 43);
    EXPECT_EQ(header.MapOffset, 43 + header.DataSize + 7);
    // MapSize is the size of the map before compression, not the length of its stream in the file.
    EXPECT_EQ(header.MapSize, archive.FileMap().StreamSize());
    EXPECT_EQ(archive.ExtractFiles(dir / "out", "*.*", true), 2);
    EXPECT_EQ(test::TempDir::Read(dir / "out/A.TXT"), Mixed(70000, 3));
    EXPECT_EQ(test::TempDir::Read(dir / "out/b.txt"), Mixed(90000, 2));
}

TEST_F(WriterTest, ReadsAfterAFlushFindTheStreamsWhereTheyWereMoved)
{
    TLZMAArchive archive(packPath);
    archive.AddFile(Source("1", Mixed(80000, 1)), "same");
    archive.AddFile(Source("2", Mixed(90000, 2)), "moved");
    archive.AddFile(Source("3", "last"), "SAME");
    // Read first, so that what is read ahead covers the place "moved" goes to.
    EXPECT_TRUE(archive.TestFile(archive.FileMap().Items(0)));
    // Dropping "same" moves the stream of "moved" to where the first one began, so bytes read
    // ahead from there are stale and must not be used by the test that follows.
    archive.Flush();
    const TLZMAFileInfo* failed = nullptr;
    EXPECT_TRUE(archive.TestFiles(failed)) << failed->Name;
}

TEST_F(WriterTest, CancelledMoveLeavesThePackModifiedAndSoundForLater)
{
    // Noise barely compresses, so the packed sizes stay close to the source sizes; that is what
    // makes the freed room really larger or smaller than the moved stream.
    auto noise = [](size_t size, unsigned seed) {
        std::mt19937 random(seed);
        std::string s(size, '\0');
        for (char& c : s)
            c = static_cast<char>(random());
        return s;
    };
    // The room freed by the dropped entry is either larger than the moved
    // stream or smaller, so that the move overlaps its own source.
    for (const size_t dropped : {size_t(200000), size_t(10)}) {
        SCOPED_TRACE(dropped);
        const std::string path = dir / ("move" + std::to_string(dropped) + ".dat");
        const std::string moved = noise(150000, 2);
        {
            TLZMAArchive archive(path);
            archive.AddFile(Source("d", noise(dropped, 1)), "same");
            archive.AddFile(Source("m", moved), "moved");
            archive.AddFile(Source("s", "last"), "SAME");
            archive.OnProgress = [](TLZMAArchive& sender, TLZMAOperation op, const TLZMAFileInfo*, int64_t position) {
                // Stops after the first block of 65536 out of about 150000. With only 10 bytes
                // dropped, that block has already overwritten part of its own source, so what is
                // left has to be tracked for the entry to survive.
                if (op == loMove && position == 65536)
                    sender.Abort("");
            };
            archive.Flush();
            EXPECT_TRUE(archive.Modified());
            EXPECT_TRUE(archive.Cancelled());
            archive.Flush();  // a cancelled pack is not written behind the user's back
            EXPECT_TRUE(archive.Modified());
            // Going on with the pack clears the cancel; closing writes it whole.
            archive.OnProgress = nullptr;
            archive.AddFile(Source("n", "new"), "new");
            archive.Close();
        }
        TLZMAArchive archive(path);
        // The replaced "same" is gone, while "moved", "SAME" and "new" remain; "moved" must be
        // whole although its move was interrupted.
        ASSERT_EQ(archive.FileMap().Count(), 3u);
        EXPECT_EQ(archive.ExtractFiles(dir / "out", "*.*", true), 3);
        EXPECT_EQ(test::TempDir::Read(dir / "out/moved"), moved);
        EXPECT_EQ(test::TempDir::Read(dir / "out/SAME"), "last");
    }
}

// Flush has already written a map behind the first stream. The next entry must take up from the
// data, and closing must write a map that lists both.
TEST_F(WriterTest, PerEntryPackTakesMoreEntriesAfterAFlush)
{
    TLZMAArchive archive(packPath);
    archive.AddFile(Source("1", "one"), "one.txt");
    archive.Flush();
    archive.AddFile(Source("2", "two"), "two.txt");
    archive.Close();
    TLZMAArchive reopened(packPath);
    const TLZMAFileInfo* failed = nullptr;
    EXPECT_TRUE(reopened.TestFiles(failed));
    EXPECT_EQ(reopened.FileMap().Count(), 2u);
}

TEST_F(WriterTest, ReadingAnUnfinishedSolidPackFinishesItFirst)
{
    {
        TLZMAArchive archive(packPath);
        archive.SetSolid(true);
        archive.AddFile(Source("1", Mixed(100000, 1)), "one");
        // The data of an open solid stream cannot be read back yet, so the test call first
        // completes the pack, which is why Modified is false afterwards. That step is final: a
        // second file is refused.
        EXPECT_TRUE(archive.TestFile(archive.FileMap().Items(0)));
        EXPECT_FALSE(archive.Modified());
        EXPECT_THROW(archive.AddFile(Source("2", "two"), "two"), Exception);
    }
    TLZMAArchive reopened(packPath);
    const TLZMAFileInfo* failed = nullptr;
    EXPECT_TRUE(reopened.TestFiles(failed));
    EXPECT_EQ(reopened.FileMap().Count(), 1u);
}

// The first pack is valid but empty, and still refuses entries, because what counts is that the
// file existed when it was opened.
TEST_F(WriterTest, OnlyNewPacksTakeEntriesAndSolidIsChosenFirst)
{
    const std::string source = Source("a", "a");
    { TLZMAArchive archive(packPath); }
    TLZMAArchive opened(packPath);
    EXPECT_THROW(opened.AddFile(source, "a"), Exception);
    EXPECT_THROW(opened.SetSolid(true), Exception);

    TLZMAArchive created(dir / "other.dat");
    // A folder has no data of its own, yet as the first entry it is enough to fix the kind and the
    // compression level.
    created.AddDirectory("d", 0, 0);
    EXPECT_THROW(created.SetSolid(true), Exception);
    EXPECT_THROW(created.SetCompressionLevel(5), Exception);
    EXPECT_THROW(created.AddFile(dir / "no-such-file", "x"), EFOpenError);
}

} // namespace
} // namespace norva
