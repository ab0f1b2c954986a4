#pragma once

#include <cstddef>
#include <string>

namespace norva::test {

// Distinct, poorly compressible content of the given size; the same seed
// gives the same bytes.
inline std::string Noise(size_t size, unsigned seed)
{
    std::string text(size, '\0');
    for (char& c : text) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return text;
}

} // namespace norva::test
