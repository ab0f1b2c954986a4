// The Win32 file layer under the same contracts as the POSIX one: long
// paths, links (junctions) refused below a target, a pack held without
// sharing, files that are complete under their name or absent, positional
// reads, attributes and times, byte locks and volumes.
#include "platform/ByteLock.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Volumes.h"
#include "platform/win32/System.h"
#include "tests/support/DirectoryLink.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace norva {
namespace {

using platform::Directory;
using platform::EntryKind;
using platform::File;
using platform::OpenMode;
using platform::Placed;
using test::TempDir;

std::string ReadAll(const std::string& path)
{
    File file = File::Open(path, OpenMode::Read);
    std::string bytes(static_cast<size_t>(std::max<int64_t>(file.Size(), 0)), '\0');
    return file.IsOpen() && file.Read(bytes.data(), bytes.size()) == static_cast<int64_t>(bytes.size()) ? bytes : "";
}

TEST(Win32FileLayer, PathsLongerThanTheOldLimitWork)
{
    TempDir dir;
    std::string path = dir.Path();
    while (path.size() < 400) {
        path += "\\папка-с-длинным-именем";
        ASSERT_TRUE(platform::CreateDirectory(path)) << path.size();
    }
    const std::string file = path + "\\файл.txt";
    File created = File::Open(file, OpenMode::CreateNew);
    ASSERT_TRUE(created.IsOpen());
    ASSERT_EQ(created.Write("long", 4), 4);
    created.Close();
    EXPECT_TRUE(platform::FileExists(file));
    EXPECT_EQ(ReadAll(file), "long");
    const auto entries = platform::ListDirectory(path);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front().name, "файл.txt");
    // The open-directory side reaches as deep.
    Directory folder = Directory::Open(path);
    ASSERT_TRUE(folder.IsOpen());
    EXPECT_EQ(folder.KindOf("файл.txt"), EntryKind::File);
    EXPECT_TRUE(platform::RemoveFile(file));
}

TEST(Win32FileLayer, JunctionsBelowATargetAreRefusedAsLinks)
{
    TempDir dir;
    const std::string outside = dir / "outside";
    ASSERT_TRUE(platform::CreateDirectory(outside));
    ASSERT_TRUE(platform::CreateDirectory(dir / "target"));
    if (!test::MakeDirectoryLink(dir / "target/Bin", outside))
        GTEST_SKIP() << "the system makes no junctions here";
    Directory target = Directory::Open(dir / "target");
    ASSERT_TRUE(target.IsOpen());
    EXPECT_EQ(target.KindOf("Bin"), EntryKind::Link);
    EntryKind kind = EntryKind::Missing;
    EXPECT_FALSE(target.OpenChild("Bin", kind).IsOpen());
    EXPECT_EQ(kind, EntryKind::Link);
    // A file is never made through the junction's name, and removing it takes the link only.
    EXPECT_FALSE(target.CreateFile("Bin", 0).IsOpen());
    EXPECT_TRUE(target.Remove("Bin"));
    EXPECT_EQ(target.KindOf("Bin"), EntryKind::Missing);
    EXPECT_TRUE(platform::DirectoryExists(outside));
    // The target itself may be a junction: the caller named it.
    ASSERT_TRUE(test::MakeDirectoryLink(dir / "via", dir / "target"));
    Directory via = Directory::Open(dir / "via");
    ASSERT_TRUE(via.IsOpen());
    EXPECT_TRUE(via.CreateChild("made"));
    EXPECT_TRUE(platform::DirectoryExists(dir / "target/made"));
}

TEST(Win32FileLayer, NamesThatAreNoSingleNameAreRefused)
{
    TempDir dir;
    Directory folder = Directory::Open(dir.Path());
    ASSERT_TRUE(folder.IsOpen());
    // A colon would name a stream of another file, a separator another
    // folder; trailing dots and blanks are cut and device names opened as
    // devices by every call without the long form, so that no program could
    // open or remove such a file.
    for (const char* name : {"", ".", "..", "a:stream", "a\\b", "a/b", "a*", "a?", "a.", "a ", "common...", "CON",
                             "nul.txt", "Com1", "lpt9.log", "aux .ini"}) {
        EXPECT_FALSE(folder.CreateFile(name, 0).IsOpen()) << name;
        EXPECT_FALSE(folder.CreateChild(name)) << name;
    }
    EXPECT_TRUE(platform::ListDirectory(dir.Path())->empty());
    for (const std::string& name : {std::string("CONSOLE"), std::string("com10"), std::string("a.b"),
                                    std::string(".hidden"), std::string(255, 'n')})
        EXPECT_TRUE(platform::NameFits(name)) << name;
    EXPECT_FALSE(platform::NameFits(std::string(256, 'n')));
    // 200 Cyrillic letters are 400 bytes in UTF-8, but 200 units in UTF-16.
    std::string cyrillic;
    for (int i = 0; i < 200; ++i)
        cyrillic += "ж";
    EXPECT_TRUE(platform::NameFits(cyrillic));
}

TEST(Win32FileLayer, APackHeldWithoutSharingTurnsOthersAway)
{
    TempDir dir;
    const std::string pack = dir.Write("_setup.dat", "pack bytes");
    File held = File::Open(pack, OpenMode::ReadExclusive);
    ASSERT_TRUE(held.IsOpen());
    // A held pack is told apart from one that cannot be opened at all.
    platform::OpenFailure why = platform::OpenFailure::None;
    EXPECT_FALSE(File::Open(pack, OpenMode::ReadExclusive, &why).IsOpen());
    EXPECT_EQ(why, platform::OpenFailure::HeldByAnother);
    EXPECT_FALSE(File::Open(dir / "missing.dat", OpenMode::ReadExclusive, &why).IsOpen());
    EXPECT_EQ(why, platform::OpenFailure::Unavailable);
    EXPECT_FALSE(File::Open(dir.Path(), OpenMode::ReadExclusive, &why).IsOpen());
    EXPECT_EQ(why, platform::OpenFailure::Unavailable);
    EXPECT_FALSE(File::Open(pack, OpenMode::Read).IsOpen());
    EXPECT_FALSE(File::Open(pack, OpenMode::ReadWrite).IsOpen());
    held.Close();
    EXPECT_TRUE(File::Open(pack, OpenMode::ReadExclusive).IsOpen());
}

// Run by UnnamedFilesAreCompleteOrAbsent in a process of its own, which
// dies holding an unnamed file.
TEST(Win32FileLayer, UnnamedFileOfADyingProcess)
{
    const char* where = std::getenv("NORVA_DYING_DIR");
    if (where == nullptr)
        GTEST_SKIP() << "the child of UnnamedFilesAreCompleteOrAbsent";
    Directory folder = Directory::Open(where);
    File file = folder.CreateUnnamedFile(0);
    if (file.IsOpen() && file.Write("half", 4) == 4)
        ::TerminateProcess(::GetCurrentProcess(), 9);
    std::exit(3);
}

TEST(Win32FileLayer, UnnamedFilesAreCompleteOrAbsent)
{
    TempDir dir;
    Directory folder = Directory::Open(dir.Path());
    ASSERT_TRUE(folder.IsOpen());
    // Closed without a name: nothing is left.
    {
        File dropped = folder.CreateUnnamedFile(0);
        ASSERT_TRUE(dropped.IsOpen());
        ASSERT_EQ(dropped.Write("gone", 4), 4);
    }
    EXPECT_TRUE(platform::ListDirectory(dir.Path())->empty());
    // Named: whole, and no temporary name beside it; read-only from then on.
    File named = folder.CreateUnnamedFile(platform::faReadOnly);
    ASSERT_TRUE(named.IsOpen());
    ASSERT_EQ(named.Write("whole", 5), 5);
    ASSERT_EQ(folder.Link(named, "Отчёт.txt"), Placed::Done);
    named.Close();
    EXPECT_EQ(ReadAll(dir / "Отчёт.txt"), "whole");
    EXPECT_NE(*platform::GetAttributes(dir / "Отчёт.txt") & platform::faReadOnly, 0u);
    EXPECT_EQ(platform::ListDirectory(dir.Path())->size(), 1u);
    // A taken name is refused and the file stays without one.
    File second = folder.CreateUnnamedFile(0);
    ASSERT_TRUE(second.IsOpen());
    EXPECT_EQ(folder.Link(second, "Отчёт.txt"), Placed::NameTaken);
    second.Close();
    EXPECT_EQ(platform::ListDirectory(dir.Path())->size(), 1u);
    EXPECT_EQ(ReadAll(dir / "Отчёт.txt"), "whole");
    // A process that dies holding one leaves nothing either.
    const std::string dying = dir / "dying";
    ASSERT_TRUE(platform::CreateDirectory(dying));
    wchar_t self[MAX_PATH];
    ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=Win32FileLayer.UnnamedFileOfADyingProcess";
    ASSERT_EQ(::_putenv_s("NORVA_DYING_DIR", dying.c_str()), 0);
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child {};
    const bool started =
        ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child);
    ::_putenv_s("NORVA_DYING_DIR", "");
    ASSERT_TRUE(started);
    ::WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(child.hProcess, &code);
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    EXPECT_EQ(code, 9u);
    EXPECT_TRUE(platform::ListDirectory(dying)->empty());
}

TEST(Win32FileLayer, ReadsAtAPositionLeaveTheFilePosition)
{
    TempDir dir;
    const std::string path = dir.Write("digits.txt", "0123456789");
    File reader = File::Open(path, OpenMode::Read);
    // Reads at a position are const: several threads may make them at once.
    const File& file = reader;
    ASSERT_TRUE(reader.Seek(2));
    char buffer[8] = {};
    ASSERT_EQ(file.ReadAt(buffer, 3, 6), 3);
    EXPECT_EQ(std::string(buffer, 3), "678");
    EXPECT_EQ(file.Position(), 2);
    ASSERT_EQ(reader.Read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "23");
    EXPECT_EQ(file.ReadAt(buffer, 8, 8), 2);
    // Threads reading at their own positions get their own bytes.
    std::vector<std::thread> threads;
    std::vector<char> seen(10, '?');
    for (int i = 0; i < 10; ++i)
        threads.emplace_back([&, i] { file.ReadAt(&seen[static_cast<size_t>(i)], 1, i); });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(std::string(seen.begin(), seen.end()), "0123456789");
    EXPECT_EQ(file.Position(), 4);
}

TEST(Win32FileLayer, ReadOnlyFilesAreReplacedAndRemovedAsOnPosix)
{
    TempDir dir;
    Directory folder = Directory::Open(dir.Path());
    File old = folder.CreateFile("old.txt", platform::faReadOnly | platform::faArchive);
    ASSERT_TRUE(old.IsOpen());
    // The creating handle still writes.
    ASSERT_EQ(old.Write("old", 3), 3);
    old.Close();
    const uint32_t attributes = *platform::GetAttributes(dir / "old.txt");
    EXPECT_EQ(attributes & (platform::faReadOnly | platform::faArchive), platform::faReadOnly | platform::faArchive);
    dir.Write("new.txt", "new");
    EXPECT_FALSE(folder.Rename("new.txt", "old.txt", false));
    EXPECT_TRUE(folder.Rename("new.txt", "old.txt", true));
    EXPECT_EQ(ReadAll(dir / "old.txt"), "new");
    ASSERT_TRUE(platform::SetAttributes(dir / "old.txt", platform::faReadOnly));
    EXPECT_TRUE(folder.Remove("old.txt"));
    EXPECT_FALSE(platform::PathExists(dir / "old.txt"));
}

TEST(Win32FileLayer, AttributesAndTimesComeFromThePack)
{
    TempDir dir;
    Directory folder = Directory::Open(dir.Path());
    // 2003-07-15 13:45:58 local time, in summer; and one in winter.
    for (const uint32_t when : {(23u << 25) | (7u << 21) | (15u << 16) | (13u << 11) | (45u << 5) | 29u,
                                (20u << 25) | (1u << 21) | (2u << 16) | (3u << 11) | (4u << 5) | 5u}) {
        SCOPED_TRACE(when);
        File file = folder.CreateFile("h.txt", platform::faHidden | platform::faSystem);
        ASSERT_TRUE(file.IsOpen());
        ASSERT_TRUE(file.SetDosDateTime(when));
        file.Close();
        EXPECT_EQ(*platform::GetDosDateTime(dir / "h.txt"), when);
        const uint32_t attributes = *platform::GetAttributes(dir / "h.txt");
        EXPECT_EQ(attributes & (platform::faHidden | platform::faSystem), platform::faHidden | platform::faSystem);
        ASSERT_TRUE(folder.Remove("h.txt"));
        ASSERT_TRUE(folder.CreateChild("sub"));
        EntryKind kind;
        Directory sub = folder.OpenChild("sub", kind);
        ASSERT_TRUE(sub.IsOpen());
        EXPECT_TRUE(sub.SetDosDateTime(when));
        EXPECT_TRUE(sub.SetAttributes(platform::faHidden | platform::faReadOnly));
        EXPECT_EQ(*platform::GetDosDateTime(dir / "sub"), when);
        EXPECT_EQ(*platform::GetAttributes(dir / "sub") & (platform::faHidden | platform::faDirectory),
                  platform::faHidden | platform::faDirectory);
        sub = Directory();
        platform::SetAttributes(dir / "sub", 0);
        ASSERT_TRUE(platform::RemoveDirectory(dir / "sub"));
    }
}

// Wine keeps these locks between handles but, unlike Windows, lets reads
// and writes through locked bytes: that the lock, far past the end, keeps
// nobody from the file's first byte cannot be shown here.
TEST(Win32FileLayer, ByteLocksExcludeOtherHandles)
{
    TempDir dir;
    const std::string path = dir.Write("Profiles.map", "registry");
    File first = File::Open(path, OpenMode::ReadWrite);
    File second = File::Open(path, OpenMode::ReadWrite);
    ASSERT_TRUE(platform::TryLockFirstByte(first));
    EXPECT_FALSE(platform::TryLockFirstByte(second));
    char byte = 0;
    EXPECT_EQ(second.ReadAt(&byte, 1, 0), 1);
    platform::UnlockFirstByte(first);
    EXPECT_TRUE(platform::TryLockFirstByte(second));
}

TEST(Win32FileLayer, VolumesAndCanonicalNames)
{
    TempDir dir;
    const auto volume = platform::VolumeOf(dir / "not/yet/made");
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->root, dir.Path().substr(0, 3));
    EXPECT_EQ(volume->kind, platform::VolumeKind::Fixed);
    EXPECT_EQ(volume->id, platform::VolumeOf(dir.Path())->id);
    EXPECT_TRUE(platform::FreeBytes(dir / "not/yet/made"));
    // The file system ignores letter case: the existing part takes its own spelling.
    ASSERT_TRUE(platform::CreateDirectory(dir / "Mixed"));
    std::string shouted = dir / "MIXED/New";
    EXPECT_EQ(platform::CanonicalPath(shouted), platform::CanonicalPath(dir / "Mixed") + "\\New");
    EXPECT_TRUE(platform::IsAbsolutePath("C:\\x"));
    EXPECT_TRUE(platform::IsAbsolutePath("\\\\server\\share"));
    EXPECT_FALSE(platform::IsAbsolutePath("C:x"));
    EXPECT_FALSE(platform::IsAbsolutePath("\\x"));
}

} // namespace
} // namespace norva
