/*
 * Builds 19-character identifiers: a time code of 7 digits, a machine code of 3, a counter of 2
 * and 5 random ones, the first three parts each followed by a hyphen. MakeId takes the count and
 * the time together from the process-wide counter, which is locked, while the random generator and
 * the last identifier belong to each thread. NewUniqueId adds the optional ordering on top.
 */
#include "config/UniqueId.h"

#include "platform/DosTime.h"
#include "platform/Machine.h"

#include <chrono>
#include <random>
#include <thread>

namespace norva {

namespace {

constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// One unit of the time code and also the length of the waits below, so a wait moves the time code
// on while the clock runs forward.
constexpr auto kTick = std::chrono::milliseconds(40);
// At 40 ms a tick, the time code starts over after about 99 years.
constexpr uint64_t kTimeCodeRange = 78364164096ull;  // 36^7

std::mt19937& ThreadRandom()
{
    thread_local std::mt19937 generator(std::random_device{}());
    return generator;
}

// A value from 0 to range - 1.
uint32_t Random(uint32_t range)
{
    // The range must be at least 1, since 0 - 1 wraps to the largest value.
    return std::uniform_int_distribution<uint32_t>(0, range - 1)(ThreadRandom());
}

void ReseedFromClock()
{
    ThreadRandom().seed(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

// Local wall-clock time as seconds on a day-based scale, so that differences
// ignore daylight-saving shifts as the date arithmetic of local calendars
// does. Fields out of range carry over, months into years and days into
// months.
int64_t WallSeconds(const std::tm& local)
{
    using namespace std::chrono;
    const year_month firstMonth = year{local.tm_year + 1900} / January + months{local.tm_mon};
    const sys_days date = sys_days{firstMonth / 1} + days{local.tm_mday - 1};
    return duration_cast<seconds>(date.time_since_epoch()).count() + int64_t{local.tm_hour} * 3600
        + int64_t{local.tm_min} * 60 + local.tm_sec;
}

std::tm LocalTime(std::chrono::system_clock::time_point when)
{
    return platform::LocalTime(std::chrono::system_clock::to_time_t(when));
}

int MillisecondsOf(std::chrono::system_clock::time_point when)
{
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch());
    // Times before 1970 leave a negative remainder; the addition turns -1 into 999.
    return static_cast<int>(((sinceEpoch.count() % 1000) + 1000) % 1000);
}

struct ThreadState {
    std::string lastId;
    bool retrying = false;
};

ThreadState& ThisThread()
{
    thread_local ThreadState state;
    return state;
}

std::string MakeId()
{
    TAutoIncrement& counter = UniqueIdCounter();
    const auto [count, now] = counter.Next();
    std::string id = UniqueIdTimeCode(LocalTime(now), MillisecondsOf(now));
    id += '-';
    id += counter.MachineCode();
    id += '-';
    id += Base36(static_cast<uint64_t>(count), 2);
    const uint32_t first = Random(36);
    // True for 0 and 20, so the generator is occasionally reseeded before the last four characters
    // are drawn.
    if (first % 20 == 0)
        ReseedFromClock();
    id += kDigits[first];
    for (int i = 0; i < 4; ++i)
        id += kDigits[Random(36)];
    return id;
}

} // namespace

std::string ComputerName()
{
    return platform::ComputerName();
}

std::string Base36(uint64_t value, int digits)
{
    std::string code(static_cast<size_t>(digits), '0');
    // Digits are filled from the right and higher ones that do not fit are dropped: 37 in three
    // digits is "011", 1296 in two is "00".
    for (int i = digits - 1; i >= 0; --i) {
        code[static_cast<size_t>(i)] = kDigits[value % 36];
        value /= 36;
    }
    return code;
}

std::string UniqueIdTimeCode(const std::tm& localTime, int milliseconds)
{
    std::tm epoch{};
    // Ticks count from noon on 6 August 1999, local time. One second later is 1000 ms or 25 ticks,
    // which gives "000000P".
    epoch.tm_year = 1999 - 1900;
    epoch.tm_mon = 8 - 1;
    epoch.tm_mday = 6;
    epoch.tm_hour = 12;
    const int64_t elapsedMs = (WallSeconds(localTime) - WallSeconds(epoch)) * 1000 + milliseconds;
    // Truncation toward zero, then a non-negative remainder.
    const int64_t ticks = elapsedMs / kTick.count();
    const int64_t range = static_cast<int64_t>(kTimeCodeRange);
    // A time before the epoch wraps to the top of the range: -1 tick becomes "ZZZZZZZ".
    return Base36(static_cast<uint64_t>(((ticks % range) + range) % range), 7);
}

TAutoIncrement::TAutoIncrement(int limit) : limit_(limit) {}

std::string TAutoIncrement::MachineCode()
{
    std::lock_guard guard(lock_);
    if (!machineCode_) {
        uint32_t serial = Random(65535) * 16 + Random(65535);
        // The random number stands only when no machine serial is available. The code is made once
        // and kept, so identifiers from this counter share it.
        if (const auto machine = platform::MachineSerial())
            serial = *machine;
        machineCode_ = Base36(serial % 46656u, 3);
    }
    return *machineCode_;
}

TAutoIncrement::Tick TAutoIncrement::Next()
{
    std::lock_guard guard(lock_);
    // The count stays below the limit; with 1296 its highest value, 1295, is "ZZ". On wrapping,
    // the wait happens under the lock, so no other thread can take a repeated count before the
    // time has moved on.
    if (++counter_ >= limit_) {
        counter_ = 0;
        std::this_thread::sleep_for(kTick);
    }
    return {counter_, std::chrono::system_clock::now()};
}

TAutoIncrement& UniqueIdCounter()
{
    static TAutoIncrement counter(36 * 36);
    return counter;
}

std::string NewUniqueId(bool ordered)
{
    std::string id = MakeId();
    ThreadState& state = ThisThread();
    // Plain string comparison works because the parts have fixed widths, the time comes first and
    // digits sort before letters. The flag limits this to one retry: the nested call accepts
    // whatever it gets.
    if (ordered && id <= state.lastId && !state.retrying) {
        state.retrying = true;
        // The destructor clears the flag even if the nested call throws.
        struct ClearGuard {
            ThreadState& state;
            ~ClearGuard() { state.retrying = false; }
        } clear{state};
        std::this_thread::sleep_for(kTick);
        id = NewUniqueId(true);
    }
    // Unordered identifiers are remembered too, so a later ordered one is compared with them.
    state.lastId = id;
    return id;
}

} // namespace norva
