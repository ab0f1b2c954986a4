#include "config/Cp1251.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <unicode/ucnv.h>
#include <unicode/utf8.h>

namespace norva {

namespace {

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
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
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

} // namespace

std::string Cp1251ToUtf8(std::string_view bytes)
{
    return Convert(Utf8(), Windows1251(), bytes, 3);
}

std::string Utf8ToCp1251(std::string_view text)
{
    return Convert(Windows1251(), Utf8(), text, 1);
}

bool IsValidUtf8(std::string_view bytes)
{
    const auto* text = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto length = static_cast<int32_t>(bytes.size());
    for (int32_t at = 0; at < length;) {
        UChar32 c = 0;
        U8_NEXT(text, at, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

std::optional<TCp1251Misfit> FindCp1251Misfit(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t at = 0; at < length;) {
        const int32_t start = at;
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        if (c < 0)
            return TCp1251Misfit{static_cast<size_t>(start), {}, bytes[start]};
        if (c < 0x80)
            continue;
        const std::string_view character = text.substr(static_cast<size_t>(start), static_cast<size_t>(at - start));
        // The converter writes '?' for a character it cannot hold.
        if (Cp1251ToUtf8(Utf8ToCp1251(character)) != character)
            return TCp1251Misfit{static_cast<size_t>(start), std::string(character), static_cast<uint32_t>(c)};
    }
    return std::nullopt;
}

} // namespace norva
