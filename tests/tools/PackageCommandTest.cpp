// What setup-pack package writes, and that it writes all of it or nothing.

#include "config/Cp1251.h"
#include "pack/LzmaArchive.h"
#include "tests/support/Noise.h"
#include "tests/support/TempDir.h"
#include "tests/tools/PackageSource.h"
#include "tests/tools/ToolProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <thread>

namespace norva {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// Name -> contents of the files of a folder.
std::map<std::string, std::string> Files(const std::string& folder)
{
    // A map holds names and bytes together and sorts by name, so two packages can be compared with
    // == whatever order the folder lists its files in. Only the folder's own level is read.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = TempDir::Read(entry.path().string());
    return files;
}

// The entries of a pack with their stored times.
std::map<std::string, uint32_t> EntryTimes(const std::string& pack)
{
    // The times stay the packed 32-bit values of the pack. Two entries with one name would fall
    // together here, so the map alone cannot show a doubled entry.
    TLZMAArchive archive(pack);
    std::map<std::string, uint32_t> times;
    for (size_t i = 0; i < archive.FileMap().Count(); ++i)
        times[archive.FileMap().Items(i)->Name] = archive.FileMap().Items(i)->DateTime;
    return times;
}

// The bytes of one file entry, unpacked into the scratch folder.
std::string EntryBytes(const TempDir& scratch, const std::string& pack, const std::string& name)
{
    const std::string out = scratch / "unpacked";
    // Files of an earlier call must go first; otherwise an entry missing from this pack could be
    // read from the one unpacked before.
    fs::remove_all(out);
    TLZMAArchive archive(pack);
    // The mask has to take names without a dot as well, since the tests ask for user\Bin\zet.
    archive.ExtractFiles(out, "*.*", true);
    // Packs separate folders with a backslash, the unpacked tree with a slash: user\Bin\zet is
    // read as user/Bin/zet. A missing entry comes back as an empty text, because that is what Read
    // gives for a file it cannot open.
    std::string native = name;
    std::replace(native.begin(), native.end(), '\\', '/');
    return TempDir::Read(out + "/" + native);
}

class PackageCommandTest : public testing::Test {
protected:
    PackageCommandTest() { test::MakePackageSource(dir_, "src", "1.9.0", STAMPED_1_9_0); }

    // Passes on just what it is given, so a test can leave out --setup and try how the tool finds
    // the setup program; PackageWith adds that option for the usual case. An empty src or out
    // means the fixture's own folder.
    test::ToolResult Package(const std::vector<std::string>& options = {},
                             const test::ToolEnvironment& environment = {}, const std::string& tool = SETUP_PACK_TOOL,
                             const std::string& src = {}, const std::string& out = {})
    {
        std::vector<std::string> args = {"package", src.empty() ? src_ : src, out.empty() ? out_ : out};
        args.insert(args.end(), options.begin(), options.end());
        return test::RunTool(dir_, tool, args, environment);
    }
    test::ToolResult PackageWith(const std::string& setup, const std::vector<std::string>& more = {})
    {
        std::vector<std::string> options = {"--setup", setup};
        options.insert(options.end(), more.begin(), more.end());
        return Package(options);
    }
    // The package folders beside the output, unfinished ones included.
    size_t FoldersBesideOutput() const
    {
        // Any name that begins with "out" counts. After a successful run the answer is 1, the
        // package itself; 0 means that not even an unfinished folder is left.
        size_t count = 0;
        for (const auto& entry : fs::directory_iterator(dir_.Path()))
            count += entry.path().filename().string().rfind("out", 0) == 0;
        return count;
    }

    // Has to come before src_ and out_, which are initialised from it in the order of declaration.
    TempDir dir_;
    const std::string src_ = dir_ / "src";
    const std::string out_ = dir_ / "out";
};

TEST_F(PackageCommandTest, WritesTheSetupProgramStrippedAndTheFilesAsTheSetupReadsThem)
{
    const test::ToolResult result = PackageWith(STAMPED_1_9_0);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto files = Files(out_);
    // The four are setup, _setup.ini, _setup.txt and _setup.dat.
    ASSERT_EQ(files.size(), 4u);
    const std::string& setup = files.at("setup");
    // The literal is split because a hex escape takes in all hex digits that follow it: in one
    // piece, the E of ELF would be read as part of the number.
    EXPECT_EQ(setup.substr(0, 4), "\x7F" "ELF");
    EXPECT_LT(setup.size(), fs::file_size(STAMPED_1_9_0)) << "debugging information stays out";
    EXPECT_NE(fs::status(out_ + "/setup").permissions() & fs::perms::owner_exec, fs::perms::none);
    // The expected text starts from the same template as the source: the 9 characters of @VERSION@
    // give way to the build, then line ends and encoding are converted.
    std::string ini = test::kSourceIni;
    ini.replace(ini.find("@VERSION@"), 9, "1.9.0");
    // Puts a carriage return before each line feed. In "a\nb" the feed stands at 1 and, after the
    // insertion, at 2, so the search goes on from 3; from 2 it would find the same feed again and
    // never end. In UTF-8 a line feed byte is never part of a longer character, so this may come
    // before the conversion.
    const auto crlf = [](std::string text) {
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
            text.insert(at, "\r");
        return Utf8ToCp1251(text);
    };
    EXPECT_EQ(files.at("_setup.ini"), crlf(ini));
    EXPECT_EQ(files.at("_setup.txt"), crlf(test::kSourceReadMe));
    // The template goes into the pack in the encoding the import reads.
    EXPECT_EQ(EntryBytes(dir_, out_ + "/_setup.dat", "common\\Profiles\\Profiles.~mp"),
              Utf8ToCp1251(test::kSourceTemplate));
    // The main program is packed byte for byte, unlike the setup program, which is stripped.
    EXPECT_EQ(EntryBytes(dir_, out_ + "/_setup.dat", "user\\Bin\\zet"), TempDir::Read(src_ + "/user/Bin/zet"));
    const auto times = EntryTimes(out_ + "/_setup.dat");
    std::vector<std::string> names;
    for (const auto& [name, time] : times)
        names.push_back(name);
    // Folders are entries of their own, five of them beside the five files. The names come sorted
    // from the map, so this says nothing about their order in the pack.
    EXPECT_EQ(names, (std::vector<std::string>{"common", "common\\Data", "common\\Data\\ledger.txt", "common\\Profiles",
                                               "common\\Profiles\\Profiles.~mp", "user", "user\\Bin",
                                               "user\\Bin\\remove", "user\\Bin\\zet", "user\\Readme.txt"}));
    // The tool's own count catches what the map hides: one name stored twice would make 11 entries
    // and still give the 10 names above.
    EXPECT_NE(result.out.find("with 10 entries"), std::string::npos) << result.out;
}

TEST_F(PackageCommandTest, SolidLevelAndJobsAreThoseOfCreate)
{
    // The opened pack is asked only whether it is solid. Of the level and the number of jobs the
    // test sees no more than that the tool accepts them.
    ASSERT_EQ(PackageWith(STAMPED_1_9_0, {"--solid", "--level", "1"}).exitCode, 0);
    TLZMAArchive solid(out_ + "/_setup.dat");
    EXPECT_TRUE(solid.IsSolid());
    const std::string other = dir_ / "out2";
    // Goes to a second folder, because the first exists and --force is not given.
    ASSERT_EQ(Package({"--setup", STAMPED_1_9_0, "--jobs", "3"}, {}, SETUP_PACK_TOOL, src_, other).exitCode, 0);
    TLZMAArchive perEntry(other + "/_setup.dat");
    EXPECT_FALSE(perEntry.IsSolid());
}

TEST_F(PackageCommandTest, AnExistingOutputIsReplacedOnlyWithForceAndOnlyWhenItIsAPackage)
{
    ASSERT_EQ(PackageWith(STAMPED_1_9_0).exitCode, 0);
    const auto first = Files(out_);
    // The source must now differ from the first package, or a replaced read-me could not be told
    // from a kept one.
    ASSERT_TRUE(test::ReplaceInFile(src_ + "/_setup.txt", "Зет", "Новый Зет"));

    const test::ToolResult refused = PackageWith(STAMPED_1_9_0);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("exists; give --force to replace it"), std::string::npos) << refused.err;
    EXPECT_EQ(Files(out_), first);

    ASSERT_EQ(PackageWith(STAMPED_1_9_0, {"--force"}).exitCode, 0);
    EXPECT_NE(Files(out_).at("_setup.txt"), first.at("_setup.txt"));
    // Has to be asked before the outdoors folder is made below, whose name also begins with "out"
    // and would be counted.
    EXPECT_EQ(FoldersBesideOutput(), 1u) << "the old package is gone";

    // A folder that holds no package is never taken for one.
    const std::string other = dir_ / "outdoors";
    dir_.Write("outdoors/notes.txt", "mine");
    const test::ToolResult foreign =
        Package({"--setup", STAMPED_1_9_0, "--force"}, {}, SETUP_PACK_TOOL, src_, other);
    EXPECT_EQ(foreign.exitCode, 1);
    EXPECT_NE(foreign.err.find("is no package folder"), std::string::npos) << foreign.err;
    EXPECT_EQ(TempDir::Read(other + "/notes.txt"), "mine");

    // Nor is the source, or a folder that holds it.
    for (const std::string& inside : {src_ + "/common/pkg", dir_.Path()}) {
        // One output lies inside the source, the other holds it. Replacing the second would take
        // the source along, so even --force must not help; the checks after the loop look whether
        // the source is still there and nothing was written into it.
        const test::ToolResult nested =
            Package({"--setup", STAMPED_1_9_0, "--force"}, {}, SETUP_PACK_TOOL, src_, inside);
        EXPECT_EQ(nested.exitCode, 1) << inside;
        EXPECT_NE(nested.err.find("lie inside each other"), std::string::npos) << nested.err;
    }
    EXPECT_TRUE(fs::exists(src_ + "/_setup.ini"));
    EXPECT_FALSE(fs::exists(src_ + "/common/pkg"));
}

// A failure after the checks (here the setup program's strip) leaves no
// package, neither a new one nor half of one, and an old one as it was.
TEST_F(PackageCommandTest, AFailingPackageLeavesNoOutput)
{
    // The four magic bytes make the file pass as a Linux program, so the run gets as far as
    // objcopy. A plain text file would be refused earlier, with another message.
    const std::string broken = dir_.Write("broken-setup", std::string("\x7F" "ELF", 4) + "not really a program");
    const test::ToolResult failed = PackageWith(broken);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("objcopy failed"), std::string::npos) << failed.err;
    EXPECT_EQ(FoldersBesideOutput(), 0u);

    ASSERT_EQ(PackageWith(STAMPED_1_9_0).exitCode, 0);
    const auto old = Files(out_);
    // --force is needed to get past the refusal of an existing output and reach the failing step.
    // The old package must outlast it, so it may not be given up before the new one is complete.
    EXPECT_EQ(PackageWith(broken, {"--force"}).exitCode, 1);
    EXPECT_EQ(Files(out_), old);
    EXPECT_EQ(FoldersBesideOutput(), 1u);
}

// An interrupt removes the unfinished package; a kill, which nothing can
// catch, leaves at most the unfinished folder, never the output's name.
TEST_F(PackageCommandTest, AnInterruptedOrKilledPackageLeavesNoOutput)
{
    // 8 MiB and 12 MiB of data, so that packing lasts long enough to be stopped midway.
    dir_.Write("src/common/big.bin", test::Noise(8 << 20, 1));
    dir_.Write("src/common/bigger.bin", test::Noise(12 << 20, 2));
    for (const bool replacing : {false, true}) {
        // Eight runs in all: four signals, each without and with an old package to replace.
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
            SCOPED_TRACE(std::to_string(signal) + (replacing ? ", replacing" : ""));
            // An emptied folder for each run, so that whatever lies in it besides out was left by
            // this run of the tool.
            fs::remove_all(dir_ / "work");
            fs::create_directories(dir_ / "work");
            const std::string out = dir_ / "work/out";
            // This folder with its one file has to pass for a package; were it refused, the tool
            // would end by itself and not by the signal.
            if (replacing)
                dir_.Write("work/out/_setup.ini", "old package");
            std::vector<std::string> args = {"package", src_, out, "--setup", STAMPED_1_9_0, "--jobs", "2"};
            if (replacing)
                args.push_back("--force");
            // StartTool returns while the tool still runs, so the test itself has to send the
            // signal and wait for the process.
            const pid_t tool = test::StartTool(SETUP_PACK_TOOL, args);
            // Stopped once the pack has really begun to grow.
            const auto growing = [&] {
                for (const auto& entry : fs::directory_iterator(dir_ / "work")) {
                    std::error_code ignored;
                    // While _setup.dat does not exist, file_size sets the error and returns the
                    // largest value of its type, which is more than 100000. Looking at the error
                    // code keeps a missing file from counting as a grown one.
                    if (entry.path().string().ends_with(".part") &&
                        fs::file_size(entry.path() / "_setup.dat", ignored) > 100000 && !ignored)
                        return true;
                }
                return false;
            };
            // After 60 seconds the signal is sent even if no growth was seen, so a tool that never
            // gets so far cannot keep this loop waiting.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!growing() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ::kill(tool, signal);
            // The wait must come before the checks: until the process is gone it may still be
            // removing its folder, and the next round deletes the work folder.
            int status = 0;
            ::waitpid(tool, &status, 0);
            // The tool has to die of the signal itself, even where it first removes its folder.
            // Ending with an exit code, be it a failing one, is not accepted.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
            if (replacing)
                EXPECT_EQ(Files(out), (std::map<std::string, std::string>{{"_setup.ini", "old package"}}));
            else
                EXPECT_FALSE(fs::exists(out));
            // Counts what lies beside out. After SIGTERM only out itself may remain, which gives
            // 0; after SIGKILL the unfinished folder is there too, which gives 1.
            size_t left = 0;
            for (const auto& entry : fs::directory_iterator(dir_ / "work"))
                left += entry.path() != out;
            EXPECT_EQ(left, signal == SIGKILL ? 1u : 0u) << "the unfinished folder";
        }
    }
}

// With SOURCE_DATE_EPOCH nothing of the machine reaches the package: not its
// time zone, its umask, the files' times or the order the folder lists them.
TEST_F(PackageCommandTest, TheSameSourceGivesTheSameBytesAnywhere)
{
    constexpr const char* kEpoch = "1700000000";  // 2023-11-14 22:13:20 UTC
    // Time zone and umask are set for the tool's process, so two calls can play two different
    // machines. An ASSERT in here leaves only this function, not the test.
    const auto make = [&](const std::string& src, const std::string& out, const char* zone, const char* umask) {
        const test::ToolEnvironment machine{{{"SOURCE_DATE_EPOCH", kEpoch}, {"TZ", zone}}, umask};
        const test::ToolResult result = Package({"--setup", STAMPED_1_9_0}, machine, SETUP_PACK_TOOL, src, out);
        ASSERT_EQ(result.exitCode, 0) << result.err;
    };
    make(src_, dir_ / "utc", "UTC", "022");
    // The same files made anew: new times, created in the other order.
    std::vector<fs::path> files;
    // Folders are not listed: create_directories makes them again from the file paths. That is
    // enough because no folder of this source is empty.
    for (const auto& entry : fs::recursive_directory_iterator(src_))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), src_));
    const std::string again = dir_ / "again";
    // Walking the list backwards creates the files in the opposite order, which may change the
    // order in which the system lists them.
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        fs::create_directories((fs::path(again) / *file).parent_path());
        fs::copy_file(src_ / *file, fs::path(again) / *file);
    }
    // Both the zone and the umask differ from the first call. Files looks at names and bytes, so
    // permission bits of the written package are not part of the comparison.
    make(again, dir_ / "tokyo", "Asia/Tokyo", "077");
    EXPECT_EQ(Files(dir_ / "tokyo"), Files(dir_ / "utc"));

    // Times after the epoch are the epoch, as UTC's wall clock; older ones stay.
    const auto times = EntryTimes(dir_ / "utc/_setup.dat");
    // The packed DOS time: years since 1980 in the top bits (2023 gives 43), then month 11, day
    // 14, hour 22, minute 13 and the seconds halved, so 20 becomes 10.
    constexpr uint32_t kEpochDos = (43u << 25) | (11u << 21) | (14u << 16) | (22u << 11) | (13u << 5) | 10u;
    // The source was made during this test, later than the epoch, so its times are cut down to it,
    // those of folders included.
    EXPECT_EQ(times.at("user\\Bin\\zet"), kEpochDos);
    EXPECT_EQ(times.at("common\\Profiles"), kEpochDos);
    // 30 times 365 days back, which lies before the epoch, so this file's time must be kept.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 30);
    fs::last_write_time(src_ + "/user/Readme.txt", old);
    make(src_, dir_ / "old", "Asia/Tokyo", "022");
    // The year holds the top bits and the smaller units follow, so a plain less-than puts packed
    // times in order of age.
    EXPECT_LT(EntryTimes(dir_ / "old/_setup.dat").at("user\\Readme.txt"), kEpochDos);

    // A variable that is set but holds no number must be refused, rather than passed over in
    // favour of the files' own times.
    const test::ToolEnvironment malformedEpoch{{{"SOURCE_DATE_EPOCH", "yesterday"}}, ""};
    const test::ToolResult malformed =
        Package({"--setup", STAMPED_1_9_0}, malformedEpoch, SETUP_PACK_TOOL, src_, dir_ / "bad");
    EXPECT_EQ(malformed.exitCode, 1);
    EXPECT_NE(malformed.err.find("SOURCE_DATE_EPOCH is no whole number of seconds"), std::string::npos)
        << malformed.err;
}

#ifdef WINDOWS_SETUP
// The setup program's kind, never its name, makes the package a Windows one;
// a Windows main program's build stamp is its version resource.
TEST_F(PackageCommandTest, AWindowsSetupMakesAWindowsPackage)
{
    // The configuration has to name the build that WINDOWS_STAMPED carries, and zet.exe as the
    // main program, or warnings would spoil the empty error output expected below.
    ASSERT_TRUE(test::ReplaceInFile(src_ + "/_setup.ini", "ProgramVersion=1.9.0", "ProgramVersion=5.2.1048"));
    ASSERT_TRUE(test::ReplaceInFile(src_ + "/_setup.ini", "LaunchAfterRun=%UserPath%Bin\\zet",
                                    "LaunchAfterRun=%UserPath%Bin\\zet.exe"));
    fs::copy_file(WINDOWS_STAMPED, src_ + "/user/Bin/zet.exe");
    // The name has no .exe, so the tool can learn the kind of program only from the contents.
    const std::string setup = dir_ / "setup-named-like-linux";
    fs::copy_file(WINDOWS_SETUP, setup);
    const test::ToolResult result = PackageWith(setup);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "") << "5.2.1048.0 of the version resource is the build 5.2.1048";
    const auto files = Files(out_);
    ASSERT_EQ(files.count("setup.exe"), 1u);
    EXPECT_EQ(files.count("setup"), 0u);
    EXPECT_EQ(files.at("setup.exe").substr(0, 2), "MZ");
    EXPECT_LT(files.at("setup.exe").size(), fs::file_size(WINDOWS_SETUP)) << "debugging information stays out";
    EXPECT_EQ(test::RunTool(dir_, SETUP_PACK_TOOL, {"check", out_}).exitCode, 0);

    // Now the third part differs, 1049 against 1048, which no dropping of a final zero can make
    // good. --force is given because the first package still exists.
    ASSERT_TRUE(test::ReplaceInFile(src_ + "/_setup.ini", "ProgramVersion=5.2.1048", "ProgramVersion=5.2.1049"));
    const test::ToolResult differing = PackageWith(setup, {"--force"});
    EXPECT_NE(differing.err.find("warning: the main program's build stamp is «5.2.1048.0», ProgramVersion «5.2.1049»"),
              std::string::npos)
        << differing.err;
}
#endif

// The project's removal program lies beside setup-pack once built; a package
// whose uninstall command names it gets it there, stripped, unless the source
// brings its own.
TEST_F(PackageCommandTest, TheRemovalProgramComesFromBesideTheTool)
{
    // The tool is copied to a folder of its own, so that the test decides what lies beside it.
    const std::string tools = dir_ / "tools";
    fs::create_directories(tools);
    const std::string tool = tools + "/setup-pack";
    fs::copy_file(SETUP_PACK_TOOL, tool);
    // The source has no Tools folder, so a program of this name can only come from beside the
    // tool.
    ASSERT_TRUE(test::ReplaceInFile(src_ + "/_setup.ini", "\"%UserPath%Bin\\remove\" --all",
                                    "\"%UserPath%Tools\\setup-remove\" --all"));
    const auto package = [&](const std::string& out) {
        return Package({"--setup", STAMPED_1_9_0}, {}, tool, src_, dir_ / out);
    };

    // Nothing but the tool lies in its folder yet, so the command is told like any uninstall
    // program the package lacks.
    const test::ToolResult missing = package("missing");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("UninstallCommand: the user section holds no %UserPath%Tools\\setup-remove"),
              std::string::npos)
        << missing.err;

    // What counts here is that this is a Linux program which stripping makes smaller; the size is
    // compared below.
    fs::copy_file(STAMPED_1_10_0, tools + "/setup-remove");
    const test::ToolResult supplied = package("supplied");
    ASSERT_EQ(supplied.exitCode, 0) << supplied.err;
    const std::string removal = EntryBytes(dir_, dir_ / "supplied/_setup.dat", "user\\Tools\\setup-remove");
    EXPECT_EQ(removal.substr(0, 4), "\x7F" "ELF");
    EXPECT_LT(removal.size(), fs::file_size(STAMPED_1_10_0)) << "stripped as the setup program is";
    const auto times = EntryTimes(dir_ / "supplied/_setup.dat");
    EXPECT_EQ(times.count("user\\Tools"), 1u) << "its folder is an entry of its own";
    EXPECT_FALSE(fs::exists(dir_ / "supplied/.work"));

    // The source's own file wins over the program still lying beside the tool. It is a script, and
    // its bytes must come back unchanged, so it may not be stripped.
    dir_.Write("src/user/Tools/setup-remove", "#!/bin/sh\n# the product's own\n");
    ASSERT_EQ(package("own").exitCode, 0);
    EXPECT_EQ(EntryBytes(dir_, dir_ / "own/_setup.dat", "user\\Tools\\setup-remove"),
              "#!/bin/sh\n# the product's own\n");

#ifdef WINDOWS_SETUP
    // A Windows package takes setup-remove.exe, and only a Windows one.
    fs::remove(src_ + "/user/Tools/setup-remove");
    // The closing quote belongs to both texts, so .exe lands inside the quotes of the command.
    ASSERT_TRUE(test::ReplaceInFile(src_ + "/_setup.ini", "Tools\\setup-remove\"", "Tools\\setup-remove.exe\""));
    // A Linux program under the Windows name: the kind is judged by the contents, so the .exe does
    // not help it.
    fs::copy_file(STAMPED_1_10_0, tools + "/setup-remove.exe");
    const test::ToolResult mismatched = Package({"--setup", WINDOWS_SETUP}, {}, tool, src_, dir_ / "mismatched");
    EXPECT_EQ(mismatched.exitCode, 1);
    EXPECT_NE(mismatched.err.find("is a Linux program, and the setup program a Windows program"), std::string::npos)
        << mismatched.err;
    // Needs overwrite_existing, as the Linux program was just copied to this name.
    fs::copy_file(WINDOWS_SETUP, tools + "/setup-remove.exe", fs::copy_options::overwrite_existing);
    const test::ToolResult windows = Package({"--setup", WINDOWS_SETUP}, {}, tool, src_, dir_ / "windows");
    ASSERT_EQ(windows.exitCode, 0) << windows.err;
    EXPECT_EQ(EntryBytes(dir_, dir_ / "windows/_setup.dat", "user\\Tools\\setup-remove.exe").substr(0, 2), "MZ");
#endif
}

// An uninstall command whose program leaves its folder or its section names
// no place where the removal program could be installed: the command is the
// error, told on its line, and no entry is made up for it.
TEST_F(PackageCommandTest, AnUninstallCommandOutsideItsSectionGetsNoRemovalProgram)
{
    const std::string tools = dir_ / "tools";
    fs::create_directories(tools);
    fs::copy_file(SETUP_PACK_TOOL, tools + "/setup-pack");
    // The removal program does lie beside the tool, so it is the path in the command alone that
    // keeps it out of the package.
    fs::copy_file(STAMPED_1_10_0, tools + "/setup-remove");
    // The first path climbs out of the section at once, the second leaves Tools but stays in the
    // section, the third leaves both and the fourth names a drive. The second would end inside the
    // section, yet it is refused as well.
    const char* const programs[] = {
        "%UserPath%..\\..\\setup-remove",
        "%UserPath%Tools\\..\\setup-remove",
        "%UserPath%Tools\\..\\..\\setup-remove",
        "%UserPath%C:\\setup-remove",
    };
    // Holds the command as the configuration has it at the moment. The source is not made anew for
    // each round, so each replacement has to look for what the round before wrote.
    std::string command = "\"%UserPath%Bin\\remove\" --all";
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        ASSERT_TRUE(test::ReplaceInFile(src_ + "/_setup.ini", command, std::string("\"") + program + "\""));
        command = std::string("\"") + program + "\"";
        const test::ToolResult result = Package({"--setup", STAMPED_1_9_0}, {}, tools + "/setup-pack", src_, dir_ / "out");
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(std::string(": error: UninstallCommand: the user section holds no ") + program),
                  std::string::npos)
            << result.err;
        // A message about the removal program itself, or about an invalid name («Недопустимое
        // имя»), would show that the tool had tried to make an entry for it. The expected error
        // does not match here, as its "error" stands before the program's path.
        EXPECT_EQ(result.err.find("setup-remove: error"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("Недопустимое имя"), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(dir_ / "out"));
    }
}

TEST_F(PackageCommandTest, TheSetupProgramIsFoundBesideTheToolOrNamed)
{
    const std::string tools = dir_ / "tools";
    fs::create_directories(tools);
    fs::copy_file(SETUP_PACK_TOOL, tools + "/setup-pack");
    // This run fails and leaves no output, so the next one, with a setup program in place, needs
    // no --force.
    const test::ToolResult none = Package({}, {}, tools + "/setup-pack");
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find(tools + "/setup: error: no setup program beside setup-pack; name one with --setup"),
              std::string::npos)
        << none.err;
    fs::copy_file(STAMPED_1_9_0, tools + "/setup");
    EXPECT_EQ(Package({}, {}, tools + "/setup-pack").exitCode, 0);

    const std::string text = dir_.Write("not-a-program", "just text");
    // The output exists by now; --force rules out a refusal for that reason, so the kind of the
    // file must be what is told.
    const test::ToolResult refused = PackageWith(text, {"--force"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find(text + ": error: is neither a Linux (ELF) nor a Windows (PE) program"),
              std::string::npos)
        << refused.err;
}

// Needs no package source, hence a plain test with just a scratch folder for the runs.
TEST(ToolVersionTest, BothToolsTellTheProjectsVersion)
{
    TempDir dir;
    const std::pair<const char*, const char*> tools[] = {{SETUP_PACK_TOOL, "setup-pack"},
                                                         {SETUP_REGISTRY_TOOL, "setup-registry"}};
    for (const auto& [tool, name] : tools) {
        const test::ToolResult result = test::RunTool(dir, tool, {"--version"});
        EXPECT_EQ(result.exitCode, 0) << name;
        // Compared whole, line end included, so the tool may print nothing else.
        EXPECT_EQ(result.out, std::string(name) + " " + PROJECT_VERSION_TEXT + "\n");
        EXPECT_EQ(result.err, "");
    }
}

} // namespace
} // namespace norva
