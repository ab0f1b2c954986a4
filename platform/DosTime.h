#pragma once

#include <cstdint>
#include <ctime>

namespace norva::platform {

// DOS date-times count local wall-clock time: high word the date
// (year-1980, month, day), low word the time (hour, minute, seconds/2).
std::time_t UnixTimeFromDosDateTime(uint32_t dosDateTime);
// Times before 1980 become 1980-01-01 00:00:00, times after 2107 that year's
// same date and time; odd seconds round down.
uint32_t DosDateTimeFromUnixTime(std::time_t time);
// The same with the wall clock of UTC instead of the local one, so that the
// result is the same in every time zone (the stored times of a reproducible
// pack).
uint32_t DosDateTimeFromUtcTime(std::time_t time);

// The local wall-clock fields of a moment (all zero when the system cannot
// tell); any thread may ask.
std::tm LocalTime(std::time_t time);

} // namespace norva::platform
