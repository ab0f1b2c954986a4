#pragma once

#include <optional>
#include <string>
#include <vector>

namespace norva::platform {

// The machine-wide store of named text values, grouped under keys with
// "\"-separated names such as "Software\NorvaSoft". Key and value names ignore
// the letter case of Latin letters. It lives below the directory named by the
// environment variable NORVA_MACHINE_STORE, by default
// /var/lib/norva-setup/registry; each key is one small text file there.
//
// Every failure (a missing key or value, refused access, a full disk) is
// answered by the return value: the store is a convenience, never a reason
// to stop. A key file is replaced whole; what a writer cut off at the wrong
// moment left beside it goes with the next change of that key.

// The value, or nothing when the key cannot be read; an empty text when the
// key exists without this value.
std::optional<std::string> ReadMachineValue(const std::string& key, const std::string& name);

// Whether the key holds the value, even an empty one.
bool MachineValueExists(const std::string& key, const std::string& name);

// Creates the key when missing and sets the value. The key file is replaced
// as a whole, so a failed write leaves the earlier values intact.
bool WriteMachineValue(const std::string& key, const std::string& name, const std::string& value);

// Removes the value; a key left without values goes with it. True when the
// value is gone, also when it was never there.
bool DeleteMachineValue(const std::string& key, const std::string& name);

// The names of the keys directly below the key, their Latin letters in lower
// case (the store keeps no other), in no particular order; empty when there
// are none.
std::vector<std::string> MachineSubkeys(const std::string& key);

} // namespace norva::platform
