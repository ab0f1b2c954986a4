/*
 * Tests the identifier generator from its parts up to whole identifiers. The base 36 digits, the
 * time code, the machine code and the wrapping counter are checked separately, then the layout
 * that joins them with random digits. The last tests draw thousands of identifiers, on one thread
 * and on several, to show that they increase and do not repeat.
 */
#include "config/UniqueId.h"

#include "platform/DosTime.h"
#include "platform/Machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <thread>
#include <vector>

namespace norva {
namespace {

// Takes the calendar year and a month from 1, while std::tm counts years from 1900 and months from
// 0. The remaining fields stay zero.
std::tm Local(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Reverse of Base36 for upper-case digits, without checking its input: "1E0" is 1 * 1296 + 14 * 36
// + 0 = 1800.
int64_t Decode(const std::string& digits)
{
    int64_t value = 0;
    for (const char c : digits)
        value = value * 36 + (c <= '9' ? c - '0' : c - 'A' + 10);
    return value;
}

TEST(UniqueId, Base36WritesFixedWidthDigits)
{
    EXPECT_EQ(Base36(0, 3), "000");
    EXPECT_EQ(Base36(35, 2), "0Z");
    EXPECT_EQ(Base36(36, 2), "10");
    EXPECT_EQ(Base36(46655, 3), "ZZZ");
    EXPECT_EQ(Base36(46656, 3), "000");  // reduced to the width
}

TEST(UniqueId, TimeCodeCountsFortyMillisecondTicksFromTheEpoch)
{
    // A started tick does not count: 39 ms is still 0. One second is 25 ticks, written "P". One
    // tick before the epoch gives the highest seven-digit code.
    const struct {
        std::tm time;
        int ms;
        const char* code;
    } cases[] = {
        {Local(1999, 8, 6, 12, 0, 0), 0, "0000000"},
        {Local(1999, 8, 6, 12, 0, 0), 39, "0000000"},
        {Local(1999, 8, 6, 12, 0, 0), 40, "0000001"},
        {Local(1999, 8, 6, 12, 0, 1), 0, "000000P"},   // 25 ticks
        {Local(1999, 8, 6, 12, 1, 12), 0, "00001E0"},  // 1800 ticks
        {Local(1999, 8, 7, 12, 0, 0), 0, "001AAO0"},   // 2160000 ticks
        // Before the epoch the count wraps to the top of the range.
        {Local(1999, 8, 6, 11, 59, 59), 960, "ZZZZZZZ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UniqueIdTimeCode(c.time, c.ms), c.code) << c.code;
}

TEST(UniqueId, MachineCodeIsTheReducedMachineSerial)
{
    TAutoIncrement counter(10);
    const std::string code = counter.MachineCode();
    EXPECT_EQ(counter.MachineCode(), code);
    ASSERT_TRUE(std::regex_match(code, std::regex("[0-9A-Z]{3}")));
    // Where the machine yields no serial, only the form and the stability of the code can be
    // checked. 46656 is 36 cubed, the number of three-digit codes.
    if (const auto serial = platform::MachineSerial()) {
        EXPECT_EQ(code, Base36(*serial % 46656u, 3));
    }
}

TEST(UniqueId, CounterWrapsAtTheLimitAfterAPause)
{
    // With limit 3 the values run 1, 2, 0. The wrap must wait at least one 40 ms tick, so that a
    // reused counter value meets a new time code.
    TAutoIncrement counter(3);
    EXPECT_EQ(counter.Next().counter, 1);
    const auto beforeWrap = counter.Next();
    EXPECT_EQ(beforeWrap.counter, 2);
    const auto wrapped = counter.Next();
    EXPECT_EQ(wrapped.counter, 0);
    EXPECT_GE(wrapped.now - beforeWrap.now, std::chrono::milliseconds(40));
}

TEST(UniqueId, IdentifierLayout)
{
    const std::string id = NewUniqueId(false);
    ASSERT_EQ(id.size(), 19u);
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9A-Z]{7}-[0-9A-Z]{3}-[0-9A-Z]{2}[0-9A-Z]{5}"))) << id;
    // Characters 0 to 6 are the time, 8 to 10 the machine code, and 12 onwards two counter digits
    // and five random ones.
    EXPECT_EQ(id.substr(8, 3), UniqueIdCounter().MachineCode());
    // The time part is the current local time.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const std::tm local = platform::LocalTime(seconds);
    const std::string expected = UniqueIdTimeCode(local, 0);
    // 50 ticks are two seconds, which covers the dropped milliseconds and the delay between making
    // the identifier and reading the clock.
    EXPECT_LE(std::abs(Decode(id.substr(0, 7)) - Decode(expected)), 50) << id << " vs " << expected;
}

TEST(UniqueId, OrderedIdentifiersIncreaseOnOneThread)
{
    std::string previous = NewUniqueId(true);
    for (int i = 0; i < 3000; ++i) {  // crosses at least one counter wrap
        const std::string id = NewUniqueId(true);
        // Plain string comparison follows creation order because the length is fixed, the time and
        // counter come before the random digits, and digits sort before letters.
        ASSERT_GT(id, previous);
        previous = id;
    }
}

TEST(UniqueId, ConcurrentCallersGetDistinctIdentifiers)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 1500;
    // Sized before the threads start, and each thread appends only to its own element, so the
    // lists need no lock.
    std::vector<std::vector<std::string>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value, because the loop goes on changing it while the thread runs.
        threads.emplace_back([&made, t] {
            for (int i = 0; i < kPerThread; ++i)
                made[t].push_back(NewUniqueId(true));
        });
    }
    for (auto& thread : threads)
        thread.join();
    std::set<std::string> all;
    for (const auto& ids : made) {
        // Order is checked within each thread only; between threads just distinctness is required.
        for (size_t i = 1; i < ids.size(); ++i)
            EXPECT_GT(ids[i], ids[i - 1]);
        all.insert(ids.begin(), ids.end());
    }
    // Random digits left out: time, machine and counter alone must be unique.
    std::set<std::string> withoutRandom;
    // 14 characters are 7 + 1 + 3 + 1 + 2, everything up to the five random digits.
    for (const auto& id : all)
        withoutRandom.insert(id.substr(0, 14));
    EXPECT_EQ(all.size(), size_t{kThreads * kPerThread});
    EXPECT_EQ(withoutRandom.size(), size_t{kThreads * kPerThread});
}

} // namespace
} // namespace norva
