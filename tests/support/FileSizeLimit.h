#pragma once

#include "tests/support/SoftLimit.h"

#include <csignal>
#include <optional>

namespace norva::test {

// Makes the disk "full" for this process: files cannot grow past the limit.
// The signal that the kernel would send is ignored, so the write fails with
// an error instead, as on a full volume. Both are restored at scope end.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : savedHandler_(std::signal(SIGXFSZ, SIG_IGN))
    {
        limit_.emplace(RLIMIT_FSIZE, bytes);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit()
    {
        // The limit goes first, so that no write meets it with the signal
        // handled again.
        limit_.reset();
        std::signal(SIGXFSZ, savedHandler_);
    }

private:
    void (*savedHandler_)(int);
    std::optional<SoftLimit> limit_;
};

} // namespace norva::test
