#pragma once

#include <optional>
#include <string>

namespace norva::platform {

// The machine-wide store of named text values, grouped under keys with
// "\"-separated names such as "Software\NorvaSoft". Key and value names ignore
// the letter case of Latin letters. It lives below the directory named by the
// environment variable NORVA_MACHINE_STORE, by default
// /var/lib/norva-setup/registry; each key is one small text file there.
//
// Every failure (a missing key or value, refused access, a full disk) is
// answered by the return value: the store is a convenience, never a reason
// to stop.

// The value, or nothing when the key cannot be read; an empty text when the
// key exists without this value.
std::optional<std::string> ReadMachineValue(const std::string& key, const std::string& name);

// Creates the key when missing and sets the value. The key file is replaced
// as a whole, so a failed write leaves the earlier values intact.
bool WriteMachineValue(const std::string& key, const std::string& name, const std::string& value);

} // namespace norva::platform
