/*
 * Compares two byte strings by widening each byte to one UTF-16 unit through a table built on
 * first use, then handing both to the Russian comparison.
 */
#include "registry/RegistryCollation.h"

#include "config/Cp1251.h"
#include "platform/Text.h"

#include <array>
#include <vector>

namespace norva {

namespace {

std::array<char16_t, 256> MakeCodeTable()
{
    std::array<char16_t, 256> table {};
    for (int byte = 0; byte < 256; ++byte) {
        const char single = static_cast<char>(byte);
        const std::u16string text = platform::Utf8ToUtf16(Cp1251ToUtf8(std::string_view(&single, 1)));
        table[static_cast<size_t>(byte)] = text.size() == 1 ? text[0] : u'\uFFFD';
    }
    return table;
}

void Widen(std::string_view bytes, std::u16string& out)
{
    static const std::array<char16_t, 256> table = MakeCodeTable();
    out.resize(bytes.size());
    // The cast keeps bytes from 128 up from becoming negative indexes: 0xC0 picks entry 192, not
    // -64.
    for (size_t i = 0; i < bytes.size(); ++i)
        out[i] = table[static_cast<unsigned char>(bytes[i])];
}

} // namespace

int RegistryCompare(std::string_view a, std::string_view b)
{
    // One pair for each thread, so repeated comparisons reuse the memory without a lock.
    thread_local std::u16string left, right;
    Widen(a, left);
    Widen(b, right);
    return platform::CompareRussian(left, right);
}

} // namespace norva
