/*
 * Converts text between UTF-8 and Windows-1251 through the platform layer and finds the first
 * place where a text would not survive that conversion. The search walks the text one UTF-8
 * sequence at a time, checks that the sequence is valid, then sends it to Windows-1251 and back
 * and compares the result.
 */
#include "config/Cp1251.h"

#include "platform/Text.h"

namespace norva {

namespace {

// How many bytes the UTF-8 sequence that the byte begins has; 0 for a byte
// that begins none.
size_t SequenceLength(uint8_t lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

uint32_t CodePoint(std::string_view character)
{
    const std::u16string units = platform::Utf8ToUtf16(character);
    // Two units are a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    if (units.size() == 2)
        return 0x10000 + ((static_cast<uint32_t>(units[0]) - 0xD800) << 10) + (static_cast<uint32_t>(units[1]) - 0xDC00);
    return units.empty() ? 0 : units[0];
}

} // namespace

std::string Cp1251ToUtf8(std::string_view bytes)
{
    return platform::Cp1251ToUtf8(bytes);
}

std::string Utf8ToCp1251(std::string_view text)
{
    return platform::Utf8ToCp1251(text);
}

bool IsValidUtf8(std::string_view bytes)
{
    return platform::IsValidUtf8(bytes);
}

std::optional<TCp1251Misfit> FindCp1251Misfit(std::string_view text)
{
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<uint8_t>(text[at]);
        const size_t length = SequenceLength(lead);
        // The length is tested before substr, which would quietly shorten a sequence that the end
        // of the text cuts off.
        if (length == 0 || length > text.size() - at || !platform::IsValidUtf8(text.substr(at, length)))
            return TCp1251Misfit{at, {}, lead};
        const std::string_view character = text.substr(at, length);
        // The converter writes '?' for a character it cannot hold.
        if (length > 1 && Cp1251ToUtf8(Utf8ToCp1251(character)) != character)
            return TCp1251Misfit{at, std::string(character), CodePoint(character)};
        at += length;
    }
    return std::nullopt;
}

} // namespace norva
