#include "platform/DosTime.h"

namespace norva::platform {

namespace {

std::tm LocalFields(uint32_t dosDateTime)
{
    const uint32_t date = dosDateTime >> 16;
    const uint32_t time = dosDateTime & 0xFFFF;
    std::tm local{};
    local.tm_year = static_cast<int>((date >> 9) & 0x7F) + 80;
    local.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
    local.tm_mday = static_cast<int>(date & 0x1F);
    local.tm_hour = static_cast<int>((time >> 11) & 0x1F);
    local.tm_min = static_cast<int>((time >> 5) & 0x3F);
    local.tm_sec = static_cast<int>(time & 0x1F) * 2;
    local.tm_isdst = -1;
    return local;
}

bool SameClock(const std::tm& a, const std::tm& b)
{
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday && a.tm_hour == b.tm_hour &&
           a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

uint32_t DosDateTimeFromFields(const std::tm& clock)
{
    int year = clock.tm_year + 1900;
    if (year < 1980)
        return (0u << 25) | (1u << 21) | (1u << 16);  // 1980-01-01 00:00:00, the earliest DOS time
    if (year > 2107)
        year = 2107;
    const uint32_t date = (static_cast<uint32_t>(year - 1980) << 9) |
                          (static_cast<uint32_t>(clock.tm_mon + 1) << 5) |
                          static_cast<uint32_t>(clock.tm_mday);
    const uint32_t time = (static_cast<uint32_t>(clock.tm_hour) << 11) |
                          (static_cast<uint32_t>(clock.tm_min) << 5) |
                          static_cast<uint32_t>(clock.tm_sec / 2);
    return (date << 16) | time;
}

} // namespace

std::time_t UnixTimeFromDosDateTime(uint32_t dosDateTime)
{
    // mktime asks the file system whether the zone file changed, on every
    // call: a stat for each extracted file. The start of the hour is
    // converted once per thread and minutes and seconds are added, which
    // localtime_r (no such question) confirms; an hour that the zone cuts
    // short or repeats, and fields out of range, take mktime itself.
    struct Hour {
        uint32_t key = UINT32_MAX;
        std::time_t start = 0;
    };
    thread_local Hour hour;
    std::tm fields = LocalFields(dosDateTime);
    const uint32_t key = dosDateTime >> 11;
    if (hour.key != key) {
        std::tm start = fields;
        start.tm_min = 0;
        start.tm_sec = 0;
        hour = {key, std::mktime(&start)};
    }
    const std::time_t guess = hour.start + fields.tm_min * 60 + fields.tm_sec;
    std::tm shown{};
    if (hour.start != -1 && localtime_r(&guess, &shown) != nullptr && SameClock(shown, fields))
        return guess;
    return std::mktime(&fields);
}

std::tm LocalTime(std::time_t time)
{
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr)
        return std::tm{};
    return local;
}

uint32_t DosDateTimeFromUnixTime(std::time_t time)
{
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr)
        return 0;
    return DosDateTimeFromFields(local);
}

uint32_t DosDateTimeFromUtcTime(std::time_t time)
{
    std::tm utc{};
    if (gmtime_r(&time, &utc) == nullptr)
        return 0;
    return DosDateTimeFromFields(utc);
}

} // namespace norva::platform
