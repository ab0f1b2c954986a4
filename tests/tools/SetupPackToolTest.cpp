/*
 * Runs the setup-pack command-line program as a separate process and judges its create, list, test
 * and extract commands from outside: by exit code, by the two output streams and by what is left
 * on disk. Packs come from two places: create packs a real folder, while BuildPack writes one
 * directly when a test needs entries or field values that no folder on disk would give. The result
 * is then read back by a second run of the tool, so that a pack proves itself by what list, test
 * and extract make of it. Tests share no state, since they work in temporary folders of their own.
 * Success is exit code 0; a refusal, a damaged pack or bad arguments give 1 with a message on the
 * error stream.
 */
#include "platform/FileSystem.h"
#include "tests/pack/PackBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unchangeable.h"
#include "tests/tools/ToolProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace norva {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

using Result = test::ToolResult;

// Fixes the program to setup-pack, so that a test states only its arguments. The scratch folder is
// handed on to the shared helper, and a failing exit code comes back in the result for the caller
// to judge.
Result RunTool(const TempDir& scratch, const std::vector<std::string>& args)
{
    return test::RunTool(scratch, SETUP_PACK_TOOL, args);
}

// Noise that hardly compresses, so a packed file stays about as large as its source. The damage
// test relies on this for its byte offsets, and the interrupt test for a pack that grows slowly
// enough to be caught.
std::string RandomBytes(size_t size, unsigned seed)
{
    // The standard fixes the output of mt19937 for a given seed, so the same size and seed give
    // the same bytes on every run and platform.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// A tree with the kinds of entries a product ships: nested and empty folders,
// empty, text, binary, hidden, read-only and Cyrillic-named files.
void MakeTree(const TempDir& dir, const std::string& root)
{
    // The compressible counterpart of the random file: 20000 nearly equal lines, 368890 bytes in
    // UTF-8 (14 bytes a line besides the digits, and 88890 digits).
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "строка " + std::to_string(i) + "\n";
    dir.Write(root + "/readme.txt", "hello\n");
    dir.Write(root + "/Bin/app.bin", RandomBytes(200000, 1));
    dir.Write(root + "/Bin/lib/text.txt", text);
    dir.Write(root + "/Bin/пусто.dat", "");
    dir.Write(root + "/.hidden", "secret");
    dir.Write(root + "/Данные/файл.txt", "содержимое");
    fs::create_directories(dir / (root + "/Empty/Deeper"));
    const std::string readOnly = dir.Write(root + "/locked.cfg", "x=1");
    // The write bits go only after the contents are written, since the file could not be opened
    // for writing afterwards.
    fs::permissions(readOnly, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

// Relative path -> contents ("<dir>" for a directory).
std::map<std::string, std::string> Snapshot(const std::string& root)
{
    // The map sorts by relative path, so two trees compare equal whatever order the file system
    // lists them in and wherever their roots are. Times and permissions are not recorded; a test
    // that cares about them must check them itself.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        files[name] = entry.is_directory() ? "<dir>" : TempDir::Read(entry.path().string());
    }
    return files;
}

// One way of calling create. The name becomes the suffix of the test's name, so it may hold only
// letters, digits and underscores and must differ from the others; the options are appended after
// the pack and the source folder.
struct PackKind {
    const char* name;
    std::vector<std::string> options;
};

class SetupPackRoundTrip : public testing::TestWithParam<PackKind> {};

// Packs one tree, then checks the listing, the integrity test and the extraction against it.
// Creation and extraction are repeated with one and with four jobs, because the number of jobs
// must change neither the pack nor the tree.
TEST_P(SetupPackRoundTrip, CreateListTestExtractGiveBackTheTree)
{
    TempDir dir;
    MakeTree(dir, "src");
    const std::string pack = dir / "out.pack";
    std::vector<std::string> create = {"create", pack, dir / "src"};
    create.insert(create.end(), GetParam().options.begin(), GetParam().options.end());
    const Result created = RunTool(dir, create);
    ASSERT_EQ(created.exitCode, 0) << created.err;
    // The error stream is captured here, not shown on a terminal, so a progress line redrawn with
    // carriage returns has no place in it.
    EXPECT_EQ(created.err.find('\r'), std::string::npos) << "progress drawn into a file";

    const Result listed = RunTool(dir, {"list", pack});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    // Names are listed with the pack's backslashes, although the source folder uses slashes.
    EXPECT_NE(listed.out.find("Bin\\lib\\text.txt"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("363A3020 readme.txt"), std::string::npos) << listed.out;  // CRC-32 of "hello\n"
    EXPECT_NE(listed.out.find("<DIR>"), std::string::npos);
    EXPECT_NE(listed.out.find("Данные\\файл.txt"), std::string::npos);

    const Result tested = RunTool(dir, {"test", pack});
    EXPECT_EQ(tested.exitCode, 0) << tested.err;

    // The first pack was made without --jobs and serves as the reference for both rounds.
    for (const std::string jobs : {"1", "4"}) {
        SCOPED_TRACE("jobs " + jobs);
        const std::string again = dir / ("jobs" + jobs + ".pack");
        // Element 1 is the pack's path. It has to change each round, because create refuses a path
        // that already exists.
        create[1] = again;
        create.insert(create.end(), {"--jobs", jobs});
        ASSERT_EQ(RunTool(dir, create).exitCode, 0);
        // Takes "--jobs" and its value off again; otherwise the second round would pass "--jobs 1
        // --jobs 4".
        create.resize(create.size() - 2);
        // Byte for byte the same, so the order in which parallel jobs finish must not show in the
        // pack.
        EXPECT_EQ(TempDir::Read(again), TempDir::Read(pack));

        const std::string dst = dir / ("dst" + jobs);
        const Result extracted = RunTool(dir, {"extract", pack, dst, "--jobs", jobs});
        ASSERT_EQ(extracted.exitCode, 0) << extracted.err;
        EXPECT_EQ(Snapshot(dst), Snapshot(dir / "src"));
        // The snapshot compares only names and contents, so the read-only mark and the file time
        // are checked separately.
        EXPECT_TRUE(*platform::GetAttributes(dst + "/locked.cfg") & platform::faReadOnly);
        const auto sourceTime = fs::last_write_time(dir / "src/Bin/app.bin");
        const auto copyTime = fs::last_write_time(dst + "/Bin/app.bin");
        // Packs store times in the DOS format, which counts seconds in steps of two: a file from
        // 12:00:07 cannot come back with exactly that time.
        EXPECT_LE(std::chrono::abs(sourceTime - copyTime), std::chrono::seconds(2));
    }
}

// Levels 1 and 4 are the ends of the accepted range; BadArgumentsShowUsage checks that 0 and 5 are
// refused.
INSTANTIATE_TEST_SUITE_P(Kinds, SetupPackRoundTrip,
                         testing::Values(PackKind{"PerEntry", {}}, PackKind{"Solid", {"--solid"}},
                                         PackKind{"SolidFast", {"--level", "1", "--solid"}},
                                         PackKind{"PerEntryLargestDictionary", {"--level", "4"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pack without entries is a valid one. Extraction must still create the target folder: is_empty
// throws for a path that does not exist, so a missing folder fails the test too.
TEST(SetupPack, EmptyTreeMakesAnEmptyPack)
{
    TempDir dir;
    fs::create_directories(dir / "src");
    ASSERT_EQ(RunTool(dir, {"create", dir / "p.pack", dir / "src"}).exitCode, 0);
    EXPECT_EQ(RunTool(dir, {"test", dir / "p.pack"}).exitCode, 0);
    ASSERT_EQ(RunTool(dir, {"extract", dir / "p.pack", dir / "dst"}).exitCode, 0);
    EXPECT_TRUE(fs::is_empty(dir / "dst"));
}

// The pack being written lies in the very folder that is being read. Were it taken as an entry,
// the tool would be packing its own growing output.
TEST(SetupPack, PackInsideItsOwnSourceIsLeftOut)
{
    TempDir dir;
    dir.Write("src/a.txt", "a");
    ASSERT_EQ(RunTool(dir, {"create", dir / "src/self.pack", dir / "src"}).exitCode, 0);
    const Result listed = RunTool(dir, {"list", dir / "src/self.pack"});
    EXPECT_NE(listed.out.find("a.txt"), std::string::npos);
    EXPECT_EQ(listed.out.find("self.pack"), std::string::npos) << listed.out;
}

// Both layouts must blame the right file: in a solid pack the files share one compressed stream,
// yet the error still has to name second.bin.
TEST(SetupPack, DamagedPackFailsNamingTheEntry)
{
    for (const bool solid : {false, true}) {
        TempDir dir;
        dir.Write("src/first.txt", "small");
        dir.Write("src/second.bin", RandomBytes(100000, 2));
        const std::string pack = dir / "p.pack";
        std::vector<std::string> create = {"create", pack, dir / "src"};
        if (solid)
            create.push_back("--solid");
        ASSERT_EQ(RunTool(dir, create).exitCode, 0);
        // Flip bytes well inside the second file's compressed data.
        std::string bytes = TempDir::Read(pack);
        // The second file takes up about 100000 bytes and the first only a few, so offsets 50000
        // to 50015 fall inside second.bin whichever is stored first. Inverting a byte always
        // changes it, which writing a fixed value would not guarantee.
        for (size_t i = 50000; i < 50016; ++i)
            bytes[i] = static_cast<char>(~bytes[i]);
        dir.Write("p.pack", bytes);

        const Result tested = RunTool(dir, {"test", pack});
        EXPECT_EQ(tested.exitCode, 1) << (solid ? "solid" : "per-entry");
        EXPECT_NE(tested.err.find("second.bin"), std::string::npos) << tested.err;
        const Result extracted = RunTool(dir, {"extract", pack, dir / "dst"});
        EXPECT_EQ(extracted.exitCode, 1);
        EXPECT_NE(extracted.err.find("second.bin"), std::string::npos) << extracted.err;
    }
}

// An entry that extraction would refuse is a damaged one: "no errors" must
// mean that the pack extracts.
TEST(SetupPack, TestFailsNamingAnEntryThatExtractionRefuses)
{
    // These packs are built directly, since a folder on disk cannot supply an empty name or one
    // that climbs out. An entry without a name is reported by its place counted from one, so the
    // second is "#2". The last case holds because extraction treats "data" and "DATA" as the same
    // name.
    struct Case {
        const char* what;
        std::vector<test::PackEntry> entries;
        const char* named;  // as the test names the refused entry
    } cases[] = {
        {"a name that climbs out", {{"a.txt", "a"}, {"..\\evil.txt", "evil"}}, "..\\evil.txt"},
        {"an empty name, named by its place", {{"a.txt", "a"}, {"", "nameless"}}, "#2"},
        {"a file of a folder's name", {{"data", "", true}, {"DATA", "file"}}, "DATA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool solid : {false, true}) {
            TempDir dir;
            const std::string pack = dir / "p.pack";
            test::WriteFile(pack, test::BuildPack(2, solid, c.entries));
            const Result tested = RunTool(dir, {"test", pack});
            EXPECT_EQ(tested.exitCode, 1);
            // Nothing may be reported on the output stream, even though the first entry is sound.
            EXPECT_EQ(tested.out, "");
            EXPECT_EQ(tested.err, std::string("setup-pack: Damaged entry: ") + c.named + "\n");
            const Result extracted = RunTool(dir, {"extract", pack, dir / "dst"});
            EXPECT_EQ(extracted.exitCode, 1);
            EXPECT_NE(extracted.err.find("setup-pack: "), std::string::npos);
        }
    }
}

// Covers a pack that lost its last 10 bytes, a file of another kind, an empty file and a path that
// was never written. Both reading commands must end with an ordinary error and exit code 1, not
// with a crash.
TEST(SetupPack, UnreadablePacksFailWithAMessage)
{
    TempDir dir;
    dir.Write("src/a.txt", std::string(5000, 'a'));
    ASSERT_EQ(RunTool(dir, {"create", dir / "good.pack", dir / "src"}).exitCode, 0);
    const std::string good = TempDir::Read(dir / "good.pack");
    dir.Write("cut.pack", good.substr(0, good.size() - 10));
    dir.Write("text.pack", "this is not a pack at all, just some text that is long enough");
    dir.Write("empty.pack", "");
    for (const std::string name : {"cut.pack", "text.pack", "empty.pack", "missing.pack"}) {
        for (const std::string command : {"list", "test"}) {
            const Result result = RunTool(dir, {command, dir / name});
            EXPECT_EQ(result.exitCode, 1) << command << " " << name;
            EXPECT_NE(result.err.find("setup-pack: "), std::string::npos) << result.err;
        }
    }
    // Asking about a missing pack must not leave one behind.
    EXPECT_FALSE(platform::PathExists(dir / "missing.pack"));
}

// The two refusals need opposite outcomes on disk: a file that was there before keeps its
// contents, while a pack that could not be made leaves nothing under its name.
TEST(SetupPack, CreateNeverReplacesAndCleansUpAfterFailure)
{
    TempDir dir;
    dir.Write("src/a.txt", "a");
    dir.Write("existing.pack", "keep me");
    const Result refused = RunTool(dir, {"create", dir / "existing.pack", dir / "src"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(TempDir::Read(dir / "existing.pack"), "keep me");

    const Result missingSource = RunTool(dir, {"create", dir / "new.pack", dir / "no-such-dir"});
    EXPECT_EQ(missingSource.exitCode, 1);
    EXPECT_NE(missingSource.err.find("no-such-dir"), std::string::npos) << missingSource.err;
    EXPECT_FALSE(platform::PathExists(dir / "new.pack"));
}

TEST(SetupPack, CreateRefusesWhatAPackCannotHold)
{
    // One source folder that create must refuse. The plant function adds the offending entry to an
    // otherwise good folder. For the name that is too long, 130 + 1 + 131 gives 262 bytes, two
    // over the limit, while both parts stay short enough for common file systems, which allow 255
    // bytes a part.
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> plant;
        std::vector<std::string> named;  // below src, each named by the errors
        const char* reason;
    } cases[] = {
        {"a FIFO, which would never end", [](const TempDir& d) { ::mkfifo((d / "src/pipe").c_str(), 0600); }, {"pipe"},
         "only regular files and folders are packed"},
        {"a link to a device without end", [](const TempDir& d) { fs::create_symlink("/dev/zero", d / "src/zero"); },
         {"zero"}, "only regular files and folders are packed"},
        {"names differing only in letter case",
         [](const TempDir& d) {
             // Both files can exist side by side only on a file system that tells letter case
             // apart.
             d.Write("src/Sub/Readme.txt", "one");
             d.Write("src/Sub/README.TXT", "two");
         },
         {"Sub/README.TXT", "Sub/Readme.txt"}, "differs only in letter case"},
        {"a backslash in a name", [](const TempDir& d) { d.Write("src/a\\b.txt", "x"); }, {"a\\b.txt"},
         "holds a backslash"},
        {"a name Windows-1251 cannot hold", [](const TempDir& d) { d.Write("src/Zürich.txt", "x"); }, {"Zürich.txt"},
         "holds «ü» (U+00FC), which Windows-1251"},
        {"a name that is no UTF-8", [](const TempDir& d) { d.Write("src/\xC0.txt", "x"); }, {"\xC0.txt"},
         "no UTF-8 text (byte 0xC0)"},
        {"a name too long for a pack",
         [](const TempDir& d) { d.Write("src/" + std::string(130, 'd') + "/" + std::string(131, 'f'), "x"); },
         {std::string(130, 'd') + "/" + std::string(131, 'f')}, "262 bytes long; a pack holds at most 260"},
        {"a name extraction takes for a drive", [](const TempDir& d) { d.Write("src/C:x", "x"); }, {"C:x"},
         "begins like a drive"},
        {"every problem at once",
         [](const TempDir& d) {
             // Two different faults in two folders: create has to go on after the first and report
             // both before it gives up.
             d.Write("src/one/Zürich.txt", "x");
             d.Write("src/two/a\\b.txt", "x");
         },
         {"one/Zürich.txt", "two/a\\b.txt"}, "2 errors; no pack written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // Written before planting because it also brings the src folder into being, which mkfifo
        // and create_symlink need and do not create.
        dir.Write("src/fine.txt", "fine");
        c.plant(dir);
        const Result result = RunTool(dir, {"create", dir / "p.pack", dir / "src"});
        EXPECT_EQ(result.exitCode, 1);
        for (const std::string& name : c.named)
            EXPECT_NE(result.err.find(dir / ("src/" + name)), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
        // A single bad entry is enough to refuse the whole pack; the good file beside it is not
        // packed alone.
        EXPECT_FALSE(fs::exists(dir / "p.pack"));
    }
}

// The bytes of the files in the folder, its sub-folders left out.
uintmax_t FileBytes(const std::string& folder)
{
    // The folder is watched while another process writes in it, so errors are taken as codes
    // instead of exceptions. A folder that cannot be opened gives an empty iteration and counts as
    // 0 bytes.
    uintmax_t bytes = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error))
            bytes += entry.file_size(error);
    }
    return bytes;
}

// The pack takes its name only when it is whole: an interrupt removes what
// was written, and a kill, which nothing can catch, leaves at most an
// unfinished file under another name.
TEST(SetupPack, CreateLeavesNoHalfPackWhenInterruptedOrKilled)
{
    // 20 MiB of noise keeps the tool compressing and writing long enough for the signal to arrive
    // in the middle.
    TempDir dir;
    dir.Write("src/big.bin", RandomBytes(8 << 20, 5));
    dir.Write("src/bigger.bin", RandomBytes(12 << 20, 6));
    const struct {
        int signal;
        const char* jobs;
    } cases[] = {{SIGINT, "1"}, {SIGINT, "4"}, {SIGTERM, "4"}, {SIGHUP, "4"}, {SIGKILL, "4"}};
    for (const auto& c : cases) {
        const int signal = c.signal;
        SCOPED_TRACE(std::to_string(signal) + " with jobs " + c.jobs);
        // A folder for each case, such as "out21" for SIGINT (2) with one job, so that a file left
        // by one case is not counted in another.
        const std::string out = dir / ("out" + std::to_string(signal) + c.jobs);
        fs::create_directories(out);
        const std::string pack = out + "/p.pack";
        // Started without waiting, since the signal must reach the tool while it is still running.
        const pid_t tool = test::StartTool(SETUP_PACK_TOOL, {"create", pack, dir / "src", "--jobs", c.jobs});
        // Interrupted once the pack has really begun to grow.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Sums whatever files are in the folder, so the unfinished pack is seen without knowing
        // its temporary name. The deadline keeps a tool that writes nothing from hanging the test.
        while (FileBytes(out) < 100000 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ::kill(tool, signal);
        // Waiting comes before the checks on disk: the tool may still be removing its file when
        // kill returns.
        int status = 0;
        ::waitpid(tool, &status, 0);
        // The tool must die of the signal itself. Cleaning up and then exiting with an ordinary
        // code would fail here, as would finishing before the signal came.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_FALSE(fs::exists(pack));
        // SIGKILL gives the tool no chance to clean up, so only the final name is required to be
        // free; after the other signals the folder must be empty.
        if (signal != SIGKILL) {
            EXPECT_TRUE(fs::is_empty(out));
        }
    }
}

// Compares the whole output with a fixed text, so a change of column width, heading or summary
// fails here.
TEST(SetupPack, ListShowsEveryColumnInItsPlace)
{
    TempDir dir;
    const std::string pack = dir / "p.pack";
    test::PackEntry folder("Bin", "", true);
    test::PackEntry file("Bin\\a.txt", "hello\n");
    test::PackEntry earliest("zero.txt");
    // Zero is year 1980 with month and day 0, which is no real date; list prints the fields as
    // they are.
    earliest.dateTime = 0;
    test::PackEntry widest("wide.txt", "x");
    // With every bit set, the date half gives year 1980 + 127 = 2107, month 15 and day 31, and the
    // time half hour 31, minute 63 and second 31 * 2 = 62.
    widest.dateTime = 0xFFFFFFFF;  // every field at its largest, out of range or not
    // Readers of solid packs ignore the stored offset and packed size, which
    // list shows as stored (0x1234).
    test::WriteFile(pack, test::BuildPack(2, true, {folder, file, earliest, widest}));
    const Result listed = RunTool(dir, {"list", pack});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    // 4660 is 0x1234 in decimal. The folder has neither packed size nor CRC, and the summary
    // counts it apart from the 3 files, whose sizes add up to 6 + 0 + 1 = 7.
    EXPECT_EQ(listed.out,
              "Date-time                     Size         Packed CRC      Name\n"
              "2025-04-11 12:00:00          <DIR>                         Bin\n"
              "2025-04-11 12:00:00              6           4660 363A3020 Bin\\a.txt\n"
              "1980-00-00 00:00:00              0           4660 00000000 zero.txt\n"
              "2107-15-31 31:63:62              1           4660 8CDC1683 wide.txt\n"
              "3 files, 1 directories, 7 bytes (solid)\n");
}

// Names come from the pack and could otherwise move the cursor or forge a line of the listing on a
// terminal.
TEST(SetupPack, ListShowsControlCharactersEscaped)
{
    TempDir dir;
    const std::string pack = dir / "p.pack";
    test::WriteFile(pack, test::BuildPack(2, false,
                                          {{"clear\x1B[2J.txt", "a"}, {"one\nfake 00000000 line.txt", "b"},
                                           {"c1\x98.txt", "c"}}));
    const Result listed = RunTool(dir, {"list", pack});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    // Heading, three entries and summary make five lines; a sixth would mean that the newline
    // inside a name was printed raw.
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 5) << listed.out;
    EXPECT_EQ(listed.out.find('\x1B'), std::string::npos);
    // The byte 0x98 is shown as \xC2\x98, the two UTF-8 bytes of the control character U+0098.
    for (const char* shown : {"clear\\x1B[2J.txt", "one\\x0Afake 00000000 line.txt", "c1\\xC2\\x98.txt"})
        EXPECT_NE(listed.out.find(shown), std::string::npos) << shown << "\n" << listed.out;
}

// The pack lies inside the folder it is extracted to, so an entry named p.pack would land on the
// file being read. In the other case dst/dlink leads to a folder beside the target.
TEST(SetupPack, ExtractStaysInsideItsTargetAndOffThePack)
{
    struct Case {
        const char* what;
        std::string entry;
        std::function<void(const TempDir&)> plant;
    } cases[] = {
        {"below a link to a folder outside", "dlink\\evil.txt",
         [](const TempDir& d) { fs::create_directory_symlink(d / "outside", d / "dst/dlink"); }},
        {"onto the pack itself", "p.pack", [](const TempDir&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::create_directories(dir / "outside");
        // Must exist before planting, because the link and the pack are both put into it.
        fs::create_directories(dir / "dst");
        const std::string pack = dir / "dst/p.pack";
        const test::Bytes bytes = test::BuildPack(2, false, {{c.entry, "evil"}});
        test::WriteFile(pack, bytes);
        c.plant(dir);
        const Result result = RunTool(dir, {"extract", pack, dir / "dst"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("setup-pack: "), std::string::npos);
        // An error alone is not enough: nothing may have been written through the link before the
        // refusal, and the pack must keep its exact bytes.
        EXPECT_TRUE(fs::is_empty(dir / "outside"));
        EXPECT_EQ(test::ReadFile(pack), bytes);
    }
}

TEST(SetupPack, ReadsAPackItCannotWrite)
{
    TempDir dir;
    dir.Write("src/a.txt", "alpha");
    const std::string pack = dir / "p.pack";
    ASSERT_EQ(RunTool(dir, {"create", pack, dir / "src"}).exitCode, 0);
    // Locked only after create has written the pack, and declared after the temporary folder, so
    // it is destroyed before that folder is.
    const test::Unchangeable locked(pack);
    if (!locked.Active())
        GTEST_SKIP() << "this file system cannot lock a file";
    // The type named on the first list gives the bare braces after it theirs. Extraction writes
    // beside the locked pack, not into it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"list", pack}, {"test", pack}, {"extract", pack, dir / "dst"}}) {
        const Result result = RunTool(dir, args);
        EXPECT_EQ(result.exitCode, 0) << args[0] << ": " << result.err;
    }
    EXPECT_EQ(TempDir::Read(dir / "dst/a.txt"), "alpha");
}

// Covers missing and surplus operands, unknown commands and options, options that belong to
// another command, and values just outside their range, such as 0 and 65 for --jobs.
TEST(SetupPack, BadArgumentsShowUsage)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"bogus"},
        {"create", "p.pack"},
        {"create", "p.pack", "src", "extra"},
        {"create", "p.pack", "src", "--level"},
        {"create", "p.pack", "src", "--level", "5"},
        {"create", "p.pack", "src", "--level", "0"},
        {"create", "p.pack", "src", "--fast"},
        {"list"},
        {"list", "a.pack", "b.pack"},
        {"test", "--solid", "p.pack"},
        {"extract", "p.pack"},
        {"extract", "p.pack", ""},
        {"extract", "p.pack", "dir", "--jobs"},
        {"extract", "p.pack", "dir", "--jobs", "0"},
        {"extract", "p.pack", "dir", "--jobs", "65"},
        {"extract", "p.pack", "dir", "--jobs", "two"},
        {"extract", "p.pack", "dir", "--level", "1"},
        {"create", "p.pack", "src", "--jobs", "-1"},
        {"list", "p.pack", "--jobs", "2"},
        {"test", "p.pack", "--jobs", "2"},
    };
    TempDir dir;
    for (const auto& args : cases) {
        const Result result = RunTool(dir, args);
        EXPECT_EQ(result.exitCode, 1) << testing::PrintToString(args);
        // Exit code 1 is shared with other failures, and p.pack does not exist here; the usage
        // text is what shows that the arguments themselves were refused.
        EXPECT_NE(result.err.find("usage:"), std::string::npos) << testing::PrintToString(args);
    }
    // Help that was asked for is a success and goes to the output stream, unlike the usage text
    // after a mistake.
    const Result help = RunTool(dir, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("usage:"), std::string::npos);
}

} // namespace
} // namespace norva
