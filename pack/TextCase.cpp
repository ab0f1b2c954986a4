#include "pack/TextCase.h"

#include <algorithm>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace norva::pack {

namespace {

icu::UnicodeString FromUtf8(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

} // namespace

bool SameText(std::string_view a, std::string_view b)
{
    return FromUtf8(a).caseCompare(FromUtf8(b), U_FOLD_CASE_DEFAULT) == 0;
}

std::string FoldCase(std::string_view text)
{
    // Most names are ASCII; they need no trip through UTF-16.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string folded(text);
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return folded;
    }
    std::string folded;
    FromUtf8(text).foldCase(U_FOLD_CASE_DEFAULT).toUTF8String(folded);
    return folded;
}

std::string LowerText(std::string_view text)
{
    std::string lower;
    FromUtf8(text).toLower(icu::Locale::getRoot()).toUTF8String(lower);
    return lower;
}

std::u32string ToCodePoints(std::string_view text)
{
    const icu::UnicodeString unicode = FromUtf8(text);
    std::u32string points;
    for (int32_t i = 0; i < unicode.length(); i = unicode.moveIndex32(i, 1))
        points.push_back(static_cast<char32_t>(unicode.char32At(i)));
    return points;
}

} // namespace norva::pack
