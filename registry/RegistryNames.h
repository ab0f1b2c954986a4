#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace norva {

// Names inside the registry are Windows-1251 bytes, as the shared tree and the
// file hold them; these helpers work on that form.

inline constexpr std::string_view kDefaultRootName = "\xcd\xee\xf0\xe2\xe0-\xd1\xee\xf4\xf2"; // Норва-Софт
inline constexpr std::string_view kDefaultValueName =
    "(\xcf\xee \xf3\xec\xee\xeb\xf7\xe0\xed\xe8\xfe)"; // (По умолчанию)

// The longest name or value text that the registry file can hold, in bytes.
inline constexpr size_t kMaxRegistryText = 1024;

// True when every byte is one that key paths and node names may use.
bool HasOnlyAllowedCharacters(std::string_view name);

// Windows-1251 form of a UTF-8 text; nothing when a character has no such form.
std::optional<std::string> ToRegistryName(std::string_view utf8);

// The collapsed, root-anchored form of a key path, or nothing when the path is
// not a path of this registry. The character check is the caller's.
std::optional<std::string> NormaliseKeyPath(std::string path, std::string_view rootName);

// The normal form (Windows-1251) of a key path given in UTF-8, as Open key
// takes it, every level no longer than a name may be. Raises ERegistryError
// as Open key does: kBadKeyPath for a path outside the root, and
// kBadKeyCharacters for characters that key paths may not use.
std::string CheckedKeyPath(const std::string& path, std::string_view rootName);

} // namespace norva
