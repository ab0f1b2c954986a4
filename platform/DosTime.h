#pragma once

#include <cstdint>
#include <ctime>

namespace norva::platform {

// DOS date-times count local wall-clock time: high word the date
// (year-1980, month, day), low word the time (hour, minute, seconds/2).
std::time_t UnixTimeFromDosDateTime(uint32_t dosDateTime);
uint32_t DosDateTimeFromUnixTime(std::time_t time);

// The local wall-clock fields of a moment (all zero when the system cannot
// tell); any thread may ask.
std::tm LocalTime(std::time_t time);

} // namespace norva::platform
