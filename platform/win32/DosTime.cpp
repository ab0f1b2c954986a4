#include "platform/DosTime.h"

#include "platform/win32/FileTimes.h"

namespace norva::platform {

namespace {

// File times count 100 ns steps from 1601; Unix times seconds from 1970.
constexpr int64_t kUnixEpochInFileTime = 116444736000000000LL;
constexpr int64_t kFileTimeSteps = 10000000LL;

int64_t Steps(const FILETIME& time)
{
    return static_cast<int64_t>((uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
}

FILETIME FromSteps(int64_t steps)
{
    const auto value = static_cast<uint64_t>(steps);
    return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

constexpr uint32_t kEarliestDosTime = (1u << 21) | (1u << 16);  // 1980-01-01 00:00:00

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
    if (!::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !::SystemTimeToFileTime(&utc, &result))
        return std::nullopt;
    return result;
}

uint32_t DosDateTimeFromFileTime(const FILETIME& fileTime)
{
    SYSTEMTIME utc {}, local {};
    if (!::FileTimeToSystemTime(&fileTime, &utc) || !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return kEarliestDosTime;
    if (local.wYear < 1980)
        return kEarliestDosTime;
    int year = local.wYear;
    if (year > 2107)
        year = 2107;
    const uint32_t date = (static_cast<uint32_t>(year - 1980) << 9) | (uint32_t{local.wMonth} << 5) | local.wDay;
    const uint32_t clock = (uint32_t{local.wHour} << 11) | (uint32_t{local.wMinute} << 5) | (local.wSecond / 2u);
    return (date << 16) | clock;
}

} // namespace win32

std::time_t UnixTimeFromDosDateTime(uint32_t dosDateTime)
{
    const std::optional<FILETIME> time = win32::FileTimeFromDosDateTime(dosDateTime);
    if (!time)
        return -1;
    return static_cast<std::time_t>((Steps(*time) - kUnixEpochInFileTime) / kFileTimeSteps);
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
    const int64_t steps = static_cast<int64_t>(time) * kFileTimeSteps + kUnixEpochInFileTime;
    return win32::DosDateTimeFromFileTime(FromSteps(steps));
}

} // namespace norva::platform
