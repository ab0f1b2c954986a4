#pragma once

#include <string>

namespace norva {

class TShareRegistry;

// Flushes the registry and waits for its file to take the image: a run that
// reported success over a file that kept its old tree would leave the wrong
// build recorded. Raises the write error with the file's name when the file
// did not take it (a full disk, a lock held beyond the wait); the file then
// keeps what it had.
void FlushOrRaise(TShareRegistry& registry);

// Writes one text value below the root key of a product registry file
// (created when missing), closes the key also when the write fails, and
// flushes the file as FlushOrRaise does; the registry is released before the
// call returns. Raises ERegistryError (bad names, a file that is no registry
// file), a file-stream error or the write error; the file then keeps what it
// had.
void WriteRegistryValue(const std::string& fileName, const std::string& key, const std::string& name,
                        const std::string& value);

} // namespace norva
