// A pack's test against its extraction on maps that a damaged or hostile
// pack carries: LZMA has no checksum over the map, so a flipped byte there
// gives entries with empty or unsafe names, or folders and files of one
// name. Whatever the map, "no errors" from the test must mean that the pack
// extracts into an empty folder, and a refusal must name the entry at which
// extraction stops.

#include "PackBuilder.h"
#include "tests/support/TempDir.h"

#include "pack/ByteOrder.h"
#include "pack/SetupDat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <tuple>

namespace norva {
namespace {

using test::Bytes;
using test::PackEntry;
using test::TempDir;
namespace fs = std::filesystem;

constexpr int kPasses = -1;

PackEntry Folder(const std::string& name)
{
    return {name, "", true};
}

// Where a run stopped: the entry it refused or failed at, kPasses when it
// went through. A failure that names no entry (an open that fails) is -2.
struct Stop {
    int at = kPasses;
    std::string message;
};

int IndexOf(TLZMAArchive& archive, const TLZMAFileInfo* entry)
{
    return entry == nullptr ? -2 : static_cast<int>(archive.FileMap().IndexOf(*entry));
}

Stop TestStop(TLZMAArchive& archive)
{
    const TLZMAFileInfo* failed = nullptr;
    try {
        return {archive.TestFiles(failed) ? kPasses : IndexOf(archive, failed), {}};
    } catch (const std::exception& error) {
        return {IndexOf(archive, failed), error.what()};
    }
}

// Runs an extraction as its programs do: the first report raises. The
// report's entry tells where it stopped.
template <typename Extract>
Stop ExtractionStop(TLZMAArchive& archive, Extract extract)
{
    const TLZMAFileInfo* reported = nullptr;
    archive.OnError = [&](TLZMAArchive&, TLZMAOperation, const TLZMAFileInfo* entry, const std::string&, bool&) {
        if (reported == nullptr)
            reported = entry;
    };
    Stop stop;
    try {
        extract();
    } catch (const std::exception& error) {
        stop = {reported == nullptr ? -2 : IndexOf(archive, reported), error.what()};
    }
    archive.OnError = nullptr;
    return stop;
}

// Every way the whole pack is unpacked into an empty folder: one thread
// (also a solid pack's only way) and worker threads.
std::vector<Stop> ExtractWholePack(TLZMAArchive& archive, const TempDir& dir, const std::string& name)
{
    std::vector<Stop> stops;
    for (const unsigned jobs : {1u, 4u}) {
        const std::string target = dir / (name + "-jobs" + std::to_string(jobs));
        stops.push_back(ExtractionStop(archive, [&] { archive.ExtractFiles(target, "*.*", true, jobs); }));
        fs::remove_all(target);
    }
    return stops;
}

Stop ExtractSections(TSetupDat& archive, const TempDir& dir)
{
    const Stop stop =
        ExtractionStop(archive, [&] { archive.ExtractSections(dir / "sections/common", dir / "sections/user"); });
    fs::remove_all(dir / "sections");
    return stop;
}

std::string Describe(int at)
{
    return at == kPasses ? "passes" : "stops at entry " + std::to_string(at);
}

using Layout = std::tuple<uint32_t, bool>;  // version, solid

std::string LayoutName(const testing::TestParamInfo<Layout>& info)
{
    return "v" + std::to_string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "Solid" : "PerEntry");
}

class DamagedMapTest : public testing::TestWithParam<Layout> {
protected:
    std::string Pack(const std::vector<PackEntry>& entries)
    {
        test::WriteFile(pack_, test::BuildPack(std::get<0>(GetParam()), std::get<1>(GetParam()), entries));
        return pack_;
    }

    TempDir dir_;
    std::string pack_ = dir_ / "p.dat";
};

// ---- a table of damaged maps ------------------------------------------------

struct MapCase {
    const char* what;
    std::vector<PackEntry> entries;  // names in Windows-1251
    int refused;                     // the entry that test and extraction stop at
};

const MapCase kMapCases[] = {
    {"a sound map", {Folder("Bin"), {"Bin\\app.exe", "app"}, {"readme.txt", "read me"}}, kPasses},
    {"empty name", {{"a.txt", "a"}, {"", "nameless"}, {"b.txt", "b"}}, 1},
    {"empty folder name", {Folder("")}, 0},
    {"absolute name", {{"a.txt", "a"}, {"\\etc\\evil", "evil"}}, 1},
    {"absolute name with a slash", {{"/tmp/evil", "evil"}}, 0},
    {"a \"..\" part", {{"a\\..\\..\\evil.txt", "evil"}}, 0},
    {"a folder named \"..\"", {Folder("..")}, 0},
    {"drive part", {{"C:evil.txt", "evil"}}, 0},
    {"nothing but a dot, for a file", {{"ok.txt", "ok"}, {".", "dot"}}, 1},
    {"nothing but a dot, for a folder: the target itself", {Folder("."), {"ok.txt", "ok"}}, kPasses},
    // The later file replaces the earlier, as when a pack is unpacked twice.
    {"a duplicate differing only in case", {{"Dir\\Read.me", "first"}, {"dir\\READ.ME", "second"}}, kPasses},
    {"a duplicate in Cyrillic letter case",
     {{"\xCF\xE0\xEF\xEA\xE0\\\xF4\xE0\xE9\xEB", "first"}, {"\xEF\xC0\xCF\xCA\xC0\\\xD4\xC0\xC9\xCB", "second"}},
     kPasses},
    {"a duplicate folder", {Folder("Sub"), Folder("SUB"), {"sub\\x.txt", "x"}}, kPasses},
    {"a folder, then a file of its name", {Folder("data"), {"DATA", "file"}}, 1},
    {"a file, then a folder of its name", {{"data", "file"}, Folder("Data")}, 1},
    {"a file in the way of a later path", {{"bin", "file"}, {"BIN\\x.exe", "x"}}, 1},
    {"the same through a slash", {{"bin", "file"}, {"Bin/x.exe", "x"}}, 1},
    {"a file where an earlier path made a folder", {{"lib\\deep\\x.so", "x"}, {"LIB", "file"}}, 1},
    {"a Cyrillic file where an earlier path made a folder",
     {{"\xCF\xE0\xEF\xEA\xE0\\x.txt", "x"}, {"\xCF\xC0\xCF\xCA\xC0", "file"}}, 1},
    {"a folder's name cut short to its folder", {{"sub\\a.txt", "a"}, {"sub\\", "cut"}}, 1},
    // No file system here holds a name of more than 255 bytes (on Windows
    // 255 UTF-16 units, however many bytes UTF-8 makes of them).
    {"a file's name too long to be made", {{"ok.txt", "ok"}, {std::string(256, 'n'), "long"}}, 1},
#ifdef _WIN32
    // 130 Cyrillic letters fit NTFS; not under Wine, whose names are those of
    // a Linux file system.
    {"a folder's name of 256 Cyrillic letters", {{std::string(256, '\xE4') + "\\x", "x"}}, 0},
#else
    {"a folder's name of 130 Cyrillic letters, 260 bytes in UTF-8", {{std::string(130, '\xE4') + "\\x", "x"}}, 0},
#endif
    {"a name just short enough", {{std::string(255, 'n'), "fits"}}, kPasses},
    {"odd spellings of one path", {{"a\\.\\b.txt", "1"}, {"a\\\\c.txt", "2"}, {"a/d.txt", "3"}}, kPasses},
    {"a refusal after an entry that only looks alike",
     {{"data.txt", "file"}, {"data\\x", "x"}, {"data\\x\\y", "y"}}, 2},
};

TEST_P(DamagedMapTest, TestAndExtractionStopAtTheSameEntry)
{
    for (const MapCase& c : kMapCases) {
        SCOPED_TRACE(c.what);
        TLZMAArchive archive(Pack(c.entries));
        const Stop tested = TestStop(archive);
        EXPECT_EQ(Describe(tested.at), Describe(c.refused)) << tested.message;
        for (const Stop& extracted : ExtractWholePack(archive, dir_, "out"))
            EXPECT_EQ(Describe(extracted.at), Describe(c.refused)) << extracted.message;
    }
}

// The setup archive's test is the package's: it must also agree with the
// run's extraction of the sections, which cuts each name's section prefix
// and installs each section under a directory of its own.
struct SectionCase {
    const char* what;
    std::vector<PackEntry> entries;
    int wholePack;  // where ExtractFiles stops
    int sections;   // where ExtractSections stops
};

const SectionCase kSectionCases[] = {
    {"a sound package",
     {Folder("common"), {"common\\Bin\\app.exe", "app"}, Folder("user"), {"user\\readme.txt", "hi"}}, kPasses,
     kPasses},
    {"a file named like the section", {{"common", "file"}}, kPasses, 0},
    {"a file's name cut short after the section", {{"user\\", "cut"}}, kPasses, 0},
#ifdef _WIN32
    // A folder name that ends in dots is no Windows name at all.
    {"a \"..\" left by the cut", {{"common\\ok.txt", "ok"}, {"common...\\evil.txt", "evil"}}, 1, 1},
#else
    {"a \"..\" left by the cut", {{"common\\ok.txt", "ok"}, {"common...\\evil.txt", "evil"}}, kPasses, 1},
#endif
    {"names of two spellings meeting in the section",
     {{"commonx\\a", "file"}, {"Common\\A\\b.txt", "b"}}, kPasses, 1},
    {"a file whose own name is its temporary name", {{"common\\Bin\\x.~~~", "x"}}, kPasses, 0},
    {"a file whose temporary name is too long to be made", {{"common\\" + std::string(252, 'n'), "x"}}, kPasses, 0},
    {"a file whose temporary name just fits", {{"common\\" + std::string(251, 'n'), "x"}}, kPasses, kPasses},
    {"a folder and a file of one name in a section", {Folder("user\\Bin"), {"USER\\bin", "file"}}, 1, 1},
    {"an unsafe name outside the sections", {{"common\\ok.txt", "ok"}, {"other\\..\\..\\evil", "evil"}}, 1, kPasses},
    // The sections go to directories of the user's choice, one tree each.
    {"one name in both sections", {{"common\\Bin", "file"}, Folder("user\\Bin")}, kPasses, kPasses},
};

int FirstStop(int a, int b)
{
    if (a == kPasses)
        return b;
    return b == kPasses ? a : std::min(a, b);
}

TEST_P(DamagedMapTest, SetupPackageTestAgreesWithEveryExtraction)
{
    for (const SectionCase& c : kSectionCases) {
        SCOPED_TRACE(c.what);
        TSetupDat archive(Pack(c.entries));
        const Stop tested = TestStop(archive);
        EXPECT_EQ(Describe(tested.at), Describe(FirstStop(c.wholePack, c.sections))) << tested.message;
        for (const Stop& extracted : ExtractWholePack(archive, dir_, "out"))
            EXPECT_EQ(Describe(extracted.at), Describe(c.wholePack)) << extracted.message;
        const Stop installed = ExtractSections(archive, dir_);
        EXPECT_EQ(Describe(installed.at), Describe(c.sections)) << installed.message;
    }
}

// ---- every map a flipped byte gives ------------------------------------------

// The position of the compressed map in a pack's bytes.
size_t MapStart(const Bytes& pack, uint32_t version)
{
    return static_cast<size_t>(version == 1 ? pack::GetLe32(pack.data() + 23) : pack::GetLe64(pack.data() + 31));
}

TEST_P(DamagedMapTest, TestPassesExactlyWhenExtractionSucceedsForEveryFlippedMapByte)
{
    const auto [version, solid] = GetParam();
    const Bytes sound = test::BuildPack(version, solid,
                                        {Folder("common"), {"common\\Bin\\app.exe", "program"},
                                         {"common\\read.me", "hello"}, Folder("user\\Data"), {"user\\e.txt", ""}});
    int opened = 0;
    int refused = 0;
    for (size_t at = MapStart(sound, version); at < sound.size(); ++at) {
        for (const uint8_t flip : {0x01, 0xFF}) {
            Bytes damaged = sound;
            damaged[at] ^= flip;
            test::WriteFile(pack_, damaged);
            SCOPED_TRACE("byte " + std::to_string(at) + " ^ " + std::to_string(flip));
            try {
                TLZMAArchive probe(pack_);
            } catch (const std::exception&) {
                continue;  // a map that does not even open is no question here
            }
            ++opened;
            {
                TLZMAArchive archive(pack_);
                const bool passes = TestStop(archive).at == kPasses;
                refused += passes ? 0 : 1;
                for (const Stop& extracted : ExtractWholePack(archive, dir_, "flip"))
                    EXPECT_EQ(passes, extracted.at == kPasses) << extracted.message;
            }
            TSetupDat archive(pack_);
            const bool passes = TestStop(archive).at == kPasses;
            bool extracts = ExtractSections(archive, dir_).at == kPasses;
            for (const Stop& extracted : ExtractWholePack(archive, dir_, "flip"))
                extracts = extracts && extracted.at == kPasses;
            EXPECT_EQ(passes, extracts);
        }
    }
    // Both answers must have come up, or the flips proved nothing.
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, opened);
}

INSTANTIATE_TEST_SUITE_P(Layouts, DamagedMapTest, testing::Combine(testing::Values(1u, 2u), testing::Bool()),
                         LayoutName);

} // namespace
} // namespace norva
