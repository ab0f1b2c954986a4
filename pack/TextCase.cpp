/*
 * Wraps the platform's case conversions for entry names, so that comparing and keying by name
 * share one folding, and splits UTF-8 text into code points.
 */
#include "pack/TextCase.h"

#include "platform/Text.h"

namespace norva::pack {

bool SameText(std::string_view a, std::string_view b)
{
    return platform::FoldCase(a) == platform::FoldCase(b);
}

std::string FoldCase(std::string_view text)
{
    return platform::FoldCase(text);
}

std::string LowerText(std::string_view text)
{
    return platform::LowerCase(text);
}

std::u32string ToCodePoints(std::string_view text)
{
    const std::u16string units = platform::Utf8ToUtf16(text);
    std::u32string points;
    points.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        // A surrogate pair makes one code point: D83D DE00 gives 10000 + F400 + 200 = 1F600
        // (hexadecimal). A surrogate without its partner is passed on unchanged.
        const bool pair = unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00
                       && units[i + 1] < 0xE000;
        if (pair) {
            points.push_back(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            points.push_back(unit);
        }
    }
    return points;
}

} // namespace norva::pack
