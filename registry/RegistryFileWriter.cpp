#include "registry/RegistryFileWriter.h"

#include "platform/AtomicFile.h"
#include "platform/ByteLock.h"
#include "platform/File.h"
#include "platform/FileCommit.h"
#include "platform/FileSystem.h"
#include "registry/RegistryImage.h"

#include <chrono>
#include <random>
#include <thread>

namespace norva {

namespace {

using platform::File;
using platform::OpenMode;

int64_t SizeOf(const std::string& path)
{
    const File file = File::Open(path, OpenMode::Read);
    return file.IsOpen() ? file.Size() : -1;
}

// A missing file is made to hold the lock, whole and empty of keys, so that
// a writer that dies before its image lands leaves a file that reads.
File OpenOrCreate(const std::string& path)
{
    File file = File::Open(path, OpenMode::ReadWrite);
    if (!file.IsOpen() && platform::CreateFileContents(path, EmptyImage()) != platform::Created::Failed)
        file = File::Open(path, OpenMode::ReadWrite);
    return file;
}

// Waits for the first-byte lock of the file that the path names now. A writer
// that replaced the file meanwhile leaves us holding the lock of the old one,
// so the name is checked again once the lock is ours.
File LockFile(const std::string& path, int lockWaitMs)
{
    thread_local std::minstd_rand random(std::random_device {}());
    int waited = 0;
    for (;;) {
        File file = OpenOrCreate(path);
        if (!file.IsOpen())
            return File();
        while (!platform::TryLockFirstByte(file)) {
            if (waited >= lockWaitMs)
                return File();
            const int pause = 50 + static_cast<int>(random() % 50);
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
            waited += pause;
        }
        if (platform::IsSameFile(file, path))
            return file;
    }
}

// A file of this writer's own under the temporary name. Whatever had the
// name goes first, and the file is made anew, never opened through a link:
// one planted there by anyone who may write the folder would have the
// registry written over the file it leads to.
File FreshFile(const std::string& temporary)
{
    platform::RemoveFile(temporary);
    return File::Open(temporary, OpenMode::CreateNew);
}

// The backup is a second name of the old file, or a copy where the file
// system has no links.
bool MakeBackup(const std::string& path, const std::string& backup)
{
    if (platform::LinkFile(path, backup))
        return true;
    File source = File::Open(path, OpenMode::Read);
    const int64_t size = source.Size();
    if (size < 0)
        return false;
    std::string bytes(static_cast<size_t>(size), '\0');
    if (source.Read(bytes.data(), bytes.size()) != size)
        return false;
    const std::string temporary = backup + ".~~~";
    File copy = FreshFile(temporary);
    const bool written = copy.IsOpen() && copy.Write(bytes.data(), bytes.size()) == size && platform::SyncFile(copy);
    copy.Close();
    return written && platform::MovePath(temporary, backup);
}

// Whether the backup's name holds a registry file. The name may hold another
// file's backup instead: the setup archive backs up a file of the same name
// and another extension there (Profiles.~mp beside Profiles.map), and only
// a registry file is this writer's to renew.
bool HoldsRegistryFile(const std::string& backup)
{
    File file = File::Open(backup, OpenMode::Read);
    std::string head(kRegistryHeaderSize, '\0');
    return file.IsOpen() && file.Read(head.data(), head.size()) == static_cast<int64_t>(head.size())
           && HasRegistryHeader(head);
}

void KeepBackup(const std::string& path, const std::string& backup, bool existed)
{
    if (backup == path)
        return;
    if (platform::PathExists(backup)) {
        if (!HoldsRegistryFile(backup))
            return;
        if (SizeOf(backup) != SizeOf(path))
            platform::RemoveFile(backup);
    }
    if (existed && !platform::PathExists(backup))
        MakeBackup(path, backup);
}

// The form the file's own folder and owner leave when no fresh file can take
// its place: the bytes go over the old ones and the rest is cut off.
bool WriteInPlace(File& file, std::string_view image)
{
    return file.Seek(0) && file.Write(image.data(), image.size()) == static_cast<int64_t>(image.size())
        && file.Truncate() && platform::SyncFile(file);
}

} // namespace

std::string BackupName(const std::string& path)
{
    // "/" separates on Windows too.
    const size_t slash = path.find_last_of(std::string {'/', platform::kPathSeparator});
    const size_t dot = path.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? path.substr(0, dot) : path) + ".bkp";
}

bool WriteRegistryFile(const std::string& path, std::string_view image, int lockWaitMs, const ImageAge& age)
{
    const std::string target = platform::LinkTarget(path);
    const bool existed = platform::FileExists(target);
    if (const auto attributes = platform::GetAttributes(target); attributes && (*attributes & platform::faReadOnly))
        platform::SetAttributes(target, *attributes & ~platform::faReadOnly);

    File locked = LockFile(target, lockWaitMs);
    if (!locked.IsOpen())
        return false;
    if (age.superseded && age.superseded()) {
        platform::UnlockFirstByte(locked);
        return true;
    }
    if (age.claim)
        age.claim();
    // A file that was missing or empty when we came holds nothing worth a backup.
    const bool keepBackup = existed && locked.Size() > 0;
    const std::string temporary = target + ".~~~";
    File fresh = FreshFile(temporary);
    bool written = false;
    if (fresh.IsOpen() && platform::CopyOwnerAndMode(locked, fresh)) {
        written = fresh.Write(image.data(), image.size()) == static_cast<int64_t>(image.size())
            && platform::SyncFile(fresh);
        fresh.Close();
        if (written) {
            KeepBackup(target, BackupName(target), keepBackup);
            written = platform::ReplaceFile(temporary, target);
        }
        if (!written)
            platform::RemoveFile(temporary);
    } else {
        if (fresh.IsOpen()) {
            fresh.Close();
            platform::RemoveFile(temporary);
        }
        written = WriteInPlace(locked, image);
    }
    if (!written && age.unclaim)
        age.unclaim();
    platform::UnlockFirstByte(locked);
    return written;
}

} // namespace norva
