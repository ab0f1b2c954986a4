#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace norva::platform {

enum class OpenMode {
    Read,                // existing file, read only
    ReadWrite,           // existing file, shared with other openers
    ReadWriteExclusive,  // existing file; fails while another opener holds it exclusively
    CreateTruncate,      // create or empty, write access
    CreateNew,           // create, fail if the name exists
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

    static File Open(const std::string& path, OpenMode mode);

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }

    // Reads up to count bytes, fewer only at the end of the file; -1 on failure.
    int64_t Read(void* buffer, size_t count);
    // Writes all bytes; answers the count written, which is short only on failure.
    int64_t Write(const void* buffer, size_t count);
    bool Seek(int64_t position);
    int64_t Position() const;
    int64_t Size() const;
    // Cuts the file at the current position.
    bool Truncate();
    bool SetDosDateTime(uint32_t dosDateTime);
    void Close();

private:
    explicit File(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace norva::platform
