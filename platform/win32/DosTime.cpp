/*
 * Converts between DOS date-times, Unix times and FILETIMEs, with FILETIME as the middle form. DOS
 * values hold local wall-clock time, so conversions go through the system's time zone, except in
 * DosDateTimeFromUtcTime, which packs the UTC clock as it is. Towards DOS, failures and years
 * before 1980 give the earliest DOS date; from DOS, an invalid date gives an empty optional or -1.
 */
#include "platform/DosTime.h"

#include "platform/win32/FileTimes.h"

namespace norva::platform {

namespace {

// File times count 100 ns steps from 1601; Unix times seconds from 1970.
constexpr int64_t kUnixEpochInFileTime = 116444736000000000LL;
constexpr int64_t kFileTimeSteps = 10000000LL;

int64_t Steps(const FILETIME& time)
{
    // The high half is widened first, since a 32-bit value cannot be shifted by 32.
    return static_cast<int64_t>((uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
}

FILETIME FromSteps(int64_t steps)
{
    const auto value = static_cast<uint64_t>(steps);
    return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

constexpr uint32_t kEarliestDosTime = (1u << 21) | (1u << 16);  // 1980-01-01 00:00:00

// The fields of a wall clock, local or UTC, as a DOS date-time.
uint32_t DosDateTimeFromClock(const SYSTEMTIME& clock)
{
    if (clock.wYear < 1980)
        return kEarliestDosTime;
    // Seven bits hold the year, so 2107 is the last; later clocks keep their month, day and time
    // under it.
    const uint32_t year = clock.wYear > 2107 ? 2107u : clock.wYear;
    const uint32_t date = ((year - 1980) << 9) | (uint32_t{clock.wMonth} << 5) | clock.wDay;
    // Seconds are kept in steps of two: 13:45:31 packs as 26624 + 1440 + 15 = 28079 and unpacks as
    // 13:45:30.
    const uint32_t time = (uint32_t{clock.wHour} << 11) | (uint32_t{clock.wMinute} << 5) | (clock.wSecond / 2u);
    return (date << 16) | time;
}

FILETIME FileTimeFromUnixTime(std::time_t time)
{
    return FromSteps(static_cast<int64_t>(time) * kFileTimeSteps + kUnixEpochInFileTime);
}

} // namespace

namespace win32 {

std::optional<FILETIME> FileTimeFromDosDateTime(uint32_t dosDateTime)
{
    const uint32_t date = dosDateTime >> 16;
    const uint32_t time = dosDateTime & 0xFFFF;
    SYSTEMTIME local {};
    local.wYear = static_cast<WORD>(((date >> 9) & 0x7F) + 1980);
    local.wMonth = static_cast<WORD>((date >> 5) & 0x0F);
    local.wDay = static_cast<WORD>(date & 0x1F);
    local.wHour = static_cast<WORD>((time >> 11) & 0x1F);
    local.wMinute = static_cast<WORD>((time >> 5) & 0x3F);
    local.wSecond = static_cast<WORD>((time & 0x1F) * 2);
    SYSTEMTIME utc {};
    FILETIME result {};
    // The fields were only masked, so month 0 or 31 February can arrive here, and the system
    // refuses them.
    if (!::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !::SystemTimeToFileTime(&utc, &result))
        return std::nullopt;
    return result;
}

uint32_t DosDateTimeFromFileTime(const FILETIME& fileTime)
{
    SYSTEMTIME utc {}, local {};
    if (!::FileTimeToSystemTime(&fileTime, &utc) || !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return kEarliestDosTime;
    return DosDateTimeFromClock(local);
}

} // namespace win32

std::time_t UnixTimeFromDosDateTime(uint32_t dosDateTime)
{
    const std::optional<FILETIME> time = win32::FileTimeFromDosDateTime(dosDateTime);
    // DOS dates start in 1980, so -1, a second before 1970, cannot be mistaken for a converted
    // date.
    if (!time)
        return -1;
    return static_cast<std::time_t>(win32::UnixTimeFromFileTime(*time));
}

std::tm LocalTime(std::time_t time)
{
    std::tm local{};
    if (::localtime_s(&local, &time) != 0)
        return std::tm{};
    return local;
}

uint32_t DosDateTimeFromUnixTime(std::time_t time)
{
    return win32::DosDateTimeFromFileTime(FileTimeFromUnixTime(time));
}

uint32_t DosDateTimeFromUtcTime(std::time_t time)
{
    const FILETIME fileTime = FileTimeFromUnixTime(time);
    SYSTEMTIME utc {};
    return ::FileTimeToSystemTime(&fileTime, &utc) ? DosDateTimeFromClock(utc) : kEarliestDosTime;
}

namespace win32 {

int64_t UnixTimeFromFileTime(const FILETIME& time)
{
    // Division truncates towards zero, so half a second before 1970 gives 0, not -1.
    return (Steps(time) - kUnixEpochInFileTime) / kFileTimeSteps;
}

} // namespace win32

} // namespace norva::platform
