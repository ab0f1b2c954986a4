#pragma once

#include "platform/NativeHandle.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norva::platform {

enum class OpenMode {
    Read,                // existing file, read only; never blocks on a FIFO or device
    ReadExclusive,       // the same, failing while another opener holds it (Windows: any other opener)
    ReadStream,          // existing file, pipe or device, read only; waits for data as a pipe's reader does
    ReadWrite,           // existing file, shared with other openers
    CreateTruncate,      // create or empty, write access
    CreateNew,           // create, fail if the name exists
};

// Why File::Open gave no file.
enum class OpenFailure {
    None,
    Unavailable,    // missing, a directory, no access, or any other failure
    HeldByAnother,  // ReadExclusive only: another opener holds the file exclusively
};

// Whether a rename may replace a file that is open: Windows refuses to
// replace a file while any handle holds it open.
#ifdef _WIN32
inline constexpr bool kOpenFilesCanBeReplaced = false;
#else
inline constexpr bool kOpenFilesCanBeReplaced = true;
#endif

// Which file an open file or a name is: equal identities are one file,
// whatever names or links lead to it.
struct FileId {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileId&) const = default;
};

// An open file. Failures are answered with false or -1 so that each caller can
// raise the error its own format prescribes.
class File {
public:
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    ~File();

    // An empty File on failure; failure (when given) tells why.
    static File Open(const std::string& path, OpenMode mode, OpenFailure* failure = nullptr);

    bool IsOpen() const { return handle_ != kNoHandle; }
    NativeHandle Handle() const { return handle_; }

    // Reads up to count bytes, fewer only at the end of the file; -1 on failure.
    int64_t Read(void* buffer, size_t count);
    // The same at a position, leaving the file position alone; several
    // threads may read one file so at once (on Windows they take turns).
    int64_t ReadAt(void* buffer, size_t count, int64_t position) const;
    // Writes all bytes; answers the count written, which is short only on failure.
    int64_t Write(const void* buffer, size_t count);
    bool Seek(int64_t position);
    int64_t Position() const;
    int64_t Size() const;
    // A plain file: no directory, FIFO, socket or device.
    bool IsRegular() const;
    std::optional<FileId> Id() const;
    // Cuts the file at the current position.
    bool Truncate();
    // Writes the whole content, from the start, the mode and the
    // modification time into target (from its current position); false on
    // any failure.
    bool CopyTo(File& target) const;
    bool SetDosDateTime(uint32_t dosDateTime);
    // Lets everyone who may read the file also run it.
    bool MarkExecutable();
    void Close();

private:
    friend class Directory;
    explicit File(NativeHandle handle) : handle_(handle) {}
    // The part of CopyTo that each system keeps its own way: the mode or
    // attributes and the modification time.
    bool CopyMetadataTo(File& target) const;
    NativeHandle handle_ = kNoHandle;
#ifdef _WIN32
    // Every read and write names its offset, since a read at a position
    // would move the system's own file pointer; this is the file position.
    int64_t position_ = 0;
    // An unnamed file that is to be read-only: a file marked for deletion
    // may not be, so the bit goes on when it takes its name.
    bool readOnlyWhenNamed_ = false;
#endif
};

// The whole content of a plain file, read to its end; nothing when the name
// cannot be opened or is no plain file (a FIFO would wait for a writer, a
// device such as /dev/zero may never end), or a read fails. A link to a plain
// file is followed. Memory follows the bytes that really arrive. With a
// limit, a file that holds more bytes than that gives nothing too, and no
// more than one byte beyond the limit is read: a file that is too large to
// be what the caller reads (a planted sparse file of a terabyte, one that
// another program keeps growing) costs no memory and no time.
std::optional<std::string> ReadPlainFile(const std::string& path, size_t limit = SIZE_MAX);

// What a name in a directory is, seen without following a link.
enum class EntryKind { Missing, File, Directory, Link, Other };

// How giving a file a name in a directory went.
enum class Placed { Done, NameTaken, OtherFileSystem, Failed };

// An open directory; every operation takes names relative to it.
//
// Link policy of everything that is written below a target directory:
// - The target directory itself is opened by its path, and may be a symbolic
//   link: it is the caller's choice.
// - Below it every step is taken from an open directory and never follows a
//   link: a symbolic link where a directory is needed, dangling or not, is
//   refused (OpenChild answers EntryKind::Link), so nothing is ever written
//   outside the target, whatever links it holds. On Windows every reparse
//   point (a junction, a symbolic link, a mount point) is such a link.
// - A file is never opened for writing under a name that exists: it is
//   created new (CreateFile) or without any name (CreateUnnamedFile),
//   written, and then renamed or linked to its final name (a taken name is
//   replaced by a rename). A symbolic or hard link at the final name is thus
//   replaced, never written through, and a failure leaves no half-written
//   file under that name.
// - Modes, times and attributes are set on the open new file or directory
//   itself, never through a name.
class Directory {
public:
    struct Entry {
        std::string name;
        EntryKind kind = EntryKind::Other;
    };

    Directory() = default;
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;
    Directory(Directory&& other) noexcept;
    Directory& operator=(Directory&& other) noexcept;
    ~Directory();

    // Follows links in the path: the caller named it.
    static Directory Open(const std::string& path);
    bool IsOpen() const { return handle_ != kNoHandle; }

    // Opens the child directory without following a link; kind tells what the
    // name was when it could not be opened (Missing, Link, File or Other).
    Directory OpenChild(const std::string& name, EntryKind& kind) const;
    // Creates a child directory; false also when the name is taken.
    bool CreateChild(const std::string& name) const;
    // Every name without "." and ".."; nothing when it cannot be listed.
    std::optional<std::vector<Entry>> List() const;
    EntryKind KindOf(const std::string& name) const;
    // The identity of what the name itself is (a link is not followed).
    std::optional<FileId> IdOf(const std::string& name) const;

    // Creates a new file for writing; fails when the name exists in any form,
    // a dangling link included. Its mode says read-only at once when the
    // attributes do (the open descriptor can still write), and the attribute
    // bits that a mode cannot hold are stored on it.
    File CreateFile(const std::string& name, uint32_t attributes) const;
    // A new file for writing that has no name in any directory until Link
    // gives it one, and vanishes when closed without; its mode and attributes
    // as with CreateFile. Fails where the file system makes no such files.
    // Windows has none: the file gets a temporary name ("~<16 hex
    // digits>.~~~") that is marked for deletion at once, so that it goes
    // however the process ends, and the mark is cleared when Link names it.
    File CreateUnnamedFile(uint32_t attributes) const;
    // Gives an unnamed file a name here, which must be free (a dangling
    // link takes it too). The folder may be any one on the file system
    // where the file was made.
    Placed Link(const File& unnamed, const std::string& name) const;
    // Removes a file or a link (never what a link points to); on Windows a
    // read-only file too, as POSIX removes one.
    bool Remove(const std::string& name) const;
    // Renames within this directory. With replace, a file or link of the new
    // name is replaced in one step (on Windows a read-only one too); without,
    // a taken name makes it fail.
    bool Rename(const std::string& from, const std::string& to, bool replace) const;
    // The same from this directory into another (on the same file system).
    Placed MoveTo(const std::string& from, const Directory& into, const std::string& to, bool replace) const;

    bool SetDosDateTime(uint32_t dosDateTime) const;
    // Directories stay writable; a read-only bit is stored as an attribute.
    bool SetAttributes(uint32_t attributes) const;

private:
    NativeHandle handle_ = kNoHandle;
#ifdef _WIN32
    // Windows opens names by path only: the folder's own path in its long
    // form (\\?\), which stays valid since the open handle lets nobody
    // rename or remove the folder meanwhile.
    explicit Directory(NativeHandle handle, std::wstring path) : handle_(handle), path_(std::move(path)) {}
    std::wstring path_;
#else
    explicit Directory(NativeHandle handle) : handle_(handle) {}
#endif
};

// What a path names, and its identity, seen without following a link at its
// end (links on the way are followed: the path is the caller's).
EntryKind KindOf(const std::string& path);
std::optional<FileId> IdOf(const std::string& path);

// Whether a file's first bytes are those of a program this system runs: an
// ELF image or a script that names its interpreter ("#!"). Packs carry
// Windows attributes, which know no execute permission, so extraction gives
// it to the files that are programs.
bool IsRunnableImage(const uint8_t* head, size_t size);

} // namespace norva::platform
