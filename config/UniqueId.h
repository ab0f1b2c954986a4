#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>

namespace norva {

// The computer's network name, at most 15 characters; empty on failure.
std::string ComputerName();

// Writes value modulo 36^digits as exactly that many digits of
// "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", most significant first.
std::string Base36(uint64_t value, int digits);

// The 7-digit time part of an identifier: whole 40 ms ticks from 1999-08-06
// 12:00 to the given local wall-clock time, modulo 36^7.
std::string UniqueIdTimeCode(const std::tm& localTime, int milliseconds);

// The counter shared by every identifier of the process, with a code for this
// machine. Safe for concurrent callers.
class TAutoIncrement {
public:
    struct Tick {
        int counter;
        std::chrono::system_clock::time_point now;
    };

    explicit TAutoIncrement(int limit);
    TAutoIncrement(const TAutoIncrement&) = delete;
    TAutoIncrement& operator=(const TAutoIncrement&) = delete;

    // Three base-36 digits from a stable per-machine number (a random one when
    // the machine offers none), computed once.
    std::string MachineCode();
    // Advances the counter; on wrapping to 0 it sleeps 40 ms so that the time
    // read afterwards differs from every earlier identifier's.
    Tick Next();

private:
    std::mutex lock_;
    std::optional<std::string> machineCode_;
    int counter_ = 0;
    const int limit_;
};

// The process-wide counter behind NewUniqueId.
TAutoIncrement& UniqueIdCounter();

// An identifier "TTTTTTT-MMM-CCRRRRR" (19 characters): time, machine,
// counter and random digits. With ordered set, identifiers made on one thread compare
// greater than the previous one made there.
std::string NewUniqueId(bool ordered);

} // namespace norva
