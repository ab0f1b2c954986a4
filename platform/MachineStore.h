#pragma once

#include <optional>
#include <string>
#include <vector>

namespace norva::platform {

// The machine-wide store of named text values, grouped under keys with
// "\"-separated names such as "Software\NorvaSoft". Key and value names ignore
// the letter case of Latin letters. On POSIX it lives below the directory
// named by the environment variable NORVA_MACHINE_STORE, by default
// /var/lib/norva-setup/registry; each key is one small text file there. On
// Windows it is the system registry's HKEY_LOCAL_MACHINE in its 32-bit view,
// where the family's 32-bit programs keep these values; NORVA_MACHINE_STORE
// there names a key below HKEY_CURRENT_USER that stands in for it (a
// folder's path names nested keys).
//
// Every failure (a missing key or value, refused access, a full disk, an
// ordinary user's write to HKEY_LOCAL_MACHINE) is answered by the return
// value: the store is a convenience, never a reason to stop. Any thread may
// call it. Where the store is files, a key file is replaced whole; what a
// writer cut off at the wrong moment left beside it goes with the next
// change of that key.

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
