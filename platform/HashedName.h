#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace norva::platform {

// A name of fixed length for any text, for system names that are short and
// may not hold '/' (shared memory, lock files): 16 hexadecimal digits of the
// text's 64-bit FNV-1a hash.
inline std::string HashedName(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return name;
}

} // namespace norva::platform
