// DOS date-times against the system's clock, and files' modification times.
#include "platform/DosTime.h"
#include "platform/FileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

namespace norva::platform {
namespace {

using test::TempDir;

TEST(DosTime, TimesBeforeTheDosEpochClampToIt)
{
    EXPECT_EQ(DosDateTimeFromUnixTime(0), (1u << 21) | (1u << 16));
}

// The wall clock of UTC whatever the zone, at the DOS format's two-second
// resolution and within its years.
TEST(DosTime, UtcWallClockIsTheSameInEveryZone)
{
    const auto dos = [](unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second) {
        return ((year - 1980u) << 25) | (month << 21) | (day << 16) | (hour << 11) | (minute << 5) | (second / 2);
    };
    const struct {
        const char* what;
        std::int64_t time;
        uint32_t expected;
    } cases[] = {
        {"an afternoon", 1700000000, dos(2023, 11, 14, 22, 13, 20)},
        {"an odd second rounds down", 1700000001, dos(2023, 11, 14, 22, 13, 20)},
        {"the first DOS second", 315532800, dos(1980, 1, 1, 0, 0, 0)},
        {"before 1980", 0, dos(1980, 1, 1, 0, 0, 0)},
        {"after 2107: the same date in 2107", 4354819200 + 86400 * 2, dos(2107, 1, 3, 0, 0, 0)},
    };
    // A 32-bit time_t (the i686 Windows build's) ends in 2038.
    const auto fits = [](std::int64_t time) { return time <= std::numeric_limits<std::time_t>::max(); };
#ifdef _WIN32
    // Windows takes its zone from the system, not from TZ: the machine's own.
    for (const auto& c : cases) {
        if (fits(c.time)) {
            EXPECT_EQ(DosDateTimeFromUtcTime(static_cast<std::time_t>(c.time)), c.expected) << c.what;
        }
    }
#else
    const char* saved = std::getenv("TZ");
    const std::string savedZone = saved != nullptr ? saved : "";
    for (const char* zone : {"UTC", "Asia/Tokyo", "America/New_York", "Australia/Lord_Howe"}) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        for (const auto& c : cases) {
            if (fits(c.time)) {
                EXPECT_EQ(DosDateTimeFromUtcTime(static_cast<std::time_t>(c.time)), c.expected) << zone << ": " << c.what;
            }
        }
    }
    if (saved != nullptr)
        ::setenv("TZ", savedZone.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
#endif
}

// A file's modification time is the moment its DOS date-time names, in
// seconds since 1970 whatever the zone.
TEST(DosTime, ModificationTimesAreTheMomentsTheDosTimesName)
{
    TempDir dir;
    const std::string file = dir.Write("Отчёт.txt", "x");
    const uint32_t summer = (23u << 25) | (7u << 21) | (15u << 16) | (13u << 11) | (45u << 5) | 29u;
    const uint32_t winter = (20u << 25) | (1u << 21) | (2u << 16) | (3u << 11) | (4u << 5) | 5u;
    for (const uint32_t when : {summer, winter}) {
        ASSERT_TRUE(SetDosDateTime(file, when));
        EXPECT_EQ(GetModificationTime(file), static_cast<std::int64_t>(UnixTimeFromDosDateTime(when))) << when;
    }
    EXPECT_FALSE(GetModificationTime(dir / "missing.txt"));
    EXPECT_FALSE(GetModificationTime(""));
}

} // namespace
} // namespace norva::platform
