#pragma once

#include <string>

namespace norva {

// Writes one text value below the root key of a product registry file
// (created when missing), closes the key also when the write fails, and
// starts the file's flush; the registry is released before the call returns.
// Raises ERegistryError (bad names, a file that is no registry file) or a
// file-stream error; the file then keeps what it had.
void WriteRegistryValue(const std::string& fileName, const std::string& key, const std::string& name,
                        const std::string& value);

} // namespace norva
