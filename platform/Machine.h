#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace norva::platform {

// The host name, cut to the 15 characters a NetBIOS name may hold; empty on failure.
std::string ComputerName();

// A number that stays the same for this machine across runs and boots; nothing
// when the machine offers none.
std::optional<uint32_t> MachineSerial();

} // namespace norva::platform
