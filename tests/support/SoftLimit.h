/*
 * Reads the current limits on construction and writes back a copy with just the soft value
 * replaced; the destructor restores the saved pair.
 */
#pragma once

#include <stdexcept>
#include <sys/resource.h>

namespace norva::test {

// Lowers one of this process's soft resource limits until scope end.
class SoftLimit {
public:
    SoftLimit(int resource, rlim_t value) : resource_(resource)
    {
        if (getrlimit(resource_, &saved_) != 0)
            throw std::runtime_error("getrlimit failed");
        // The hard limit stays as read; an unprivileged process could not raise it again.
        rlimit lowered = saved_;
        lowered.rlim_cur = value;
        if (setrlimit(resource_, &lowered) != 0)
            throw std::runtime_error("setrlimit failed");
    }
    SoftLimit(const SoftLimit&) = delete;
    SoftLimit& operator=(const SoftLimit&) = delete;
    ~SoftLimit() { setrlimit(resource_, &saved_); }

private:
    int resource_;
    rlimit saved_{};
};

} // namespace norva::test
