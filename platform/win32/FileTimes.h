#pragma once

#include "platform/win32/System.h"

#include <cstdint>
#include <optional>

namespace norva::platform::win32 {

// A DOS date-time (local wall-clock time) as the file time the system keeps
// (UTC), with the daylight-saving rule of that date rather than today's;
// nothing for fields that name no time.
std::optional<FILETIME> FileTimeFromDosDateTime(uint32_t dosDateTime);
// A file time as a DOS date-time in local time; 1980-01-01 00:00 for a time
// before 1980, 2107-12-31 for one after the last DOS year.
uint32_t DosDateTimeFromFileTime(const FILETIME& fileTime);
// Seconds since 1970 (UTC), rounded towards 1970.
int64_t UnixTimeFromFileTime(const FILETIME& time);

} // namespace norva::platform::win32
