#include "platform/Text.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

namespace norva::platform {

namespace {

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

icu::UnicodeString FromUtf8(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string ToUtf8(const icu::UnicodeString& text)
{
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter OpenConverter(const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &status));
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("no converter for ") + name);
    ucnv_setSubstChars(converter.get(), "?", 1, &status);
    return converter;
}

// Converters keep state between calls, so each thread has its own pair.
UConverter* Windows1251()
{
    thread_local Converter converter = OpenConverter("windows-1251");
    return converter.get();
}

UConverter* Utf8()
{
    thread_local Converter converter = OpenConverter("UTF-8");
    return converter.get();
}

std::string Convert(UConverter* to, UConverter* from, std::string_view text, size_t growth)
{
    // Both encodings keep ASCII as it is, and most names are ASCII: a pack
    // map of many entries is read much faster without the converter.
    if (IsAscii(text))
        return std::string(text);
    std::string out(text.size() * growth + 1, '\0');
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        char* target = out.data();
        const char* source = text.data();
        ucnv_convertEx(to, from, &target, out.data() + out.size(), &source, text.data() + text.size(),
                       nullptr, nullptr, nullptr, nullptr, true, true, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(out.size() * 2);
            continue;
        }
        if (U_FAILURE(status))
            throw std::runtime_error("text conversion failed");
        out.resize(static_cast<size_t>(target - out.data()));
        return out;
    }
}

// ICU's Russian collation at tertiary strength is the nearest match to the
// system comparison for the Russian locale: letters first by base letter,
// then lower case before upper case. The Russian tailoring moves Cyrillic
// before Latin; the system comparison keeps Latin first, so that reordering
// is switched off. Unlike the system comparison, ICU does not ignore the
// hyphen and the apostrophe ("word sort"); names that differ only there may
// sort differently.
std::unique_ptr<icu::Collator> MakeCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale("ru"), status));
    if (U_FAILURE(status) || !collator)
        throw std::runtime_error("no Russian collation");
    collator->setStrength(icu::Collator::TERTIARY);
    const int32_t noReordering[] = {UCOL_REORDER_CODE_NONE};
    collator->setReorderCodes(noReordering, 1, status);
    if (U_FAILURE(status))
        throw std::runtime_error("no Russian collation");
    return collator;
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view text)
{
    const icu::UnicodeString unicode = FromUtf8(text);
    return std::u16string(unicode.getBuffer(), static_cast<size_t>(unicode.length()));
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    return ToUtf8(icu::UnicodeString(text.data(), static_cast<int32_t>(text.size())));
}

bool IsValidUtf8(std::string_view bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status);
}

std::string Cp1251ToUtf8(std::string_view bytes)
{
    return Convert(Utf8(), Windows1251(), bytes, 3);
}

std::string Utf8ToCp1251(std::string_view text)
{
    return Convert(Windows1251(), Utf8(), text, 1);
}

std::string FoldCase(std::string_view text)
{
    // Most names are ASCII; they need no trip through UTF-16.
    if (IsAscii(text)) {
        std::string folded(text);
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return folded;
    }
    return ToUtf8(FromUtf8(text).foldCase(U_FOLD_CASE_DEFAULT));
}

std::string LowerCase(std::string_view text)
{
    return ToUtf8(FromUtf8(text).toLower(icu::Locale::getRoot()));
}

int CompareRussian(std::u16string_view a, std::u16string_view b)
{
    thread_local const std::unique_ptr<icu::Collator> collator = MakeCollator();
    UErrorCode status = U_ZERO_ERROR;
    return static_cast<int>(collator->compare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                              static_cast<int32_t>(b.size()), status));
}

} // namespace norva::platform
