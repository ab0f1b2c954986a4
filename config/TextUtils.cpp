/*
 * Text helpers for UTF-8 strings and Russian number display that keep no state between calls.
 * FormatByteSize picks a unit and hands over to PluralWord or FixedWithComma; ParseFloatLoose
 * normalises its input, lets IsPlainDecimal judge the syntax and only then converts. Fractions
 * pass through to_chars and from_chars, which ignore the process locale.
 */
#include "config/TextUtils.h"

#include <charconv>
#include <cmath>

namespace norva {

std::string Trim(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    // The cast keeps UTF-8 bytes from 0x80 up from comparing as negative and being trimmed. Text
    // made only of blanks ends with first equal to last and gives an empty result.
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    return text.substr(first, last - first);
}

std::string SingleLine(std::string text)
{
    for (char& c : text) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return text;
}

std::string WithoutEnclosingQuotes(const std::string& value)
{
    // The length test keeps a lone quote from serving as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

namespace {

size_t CharacterCount(const std::string& text)
{
    size_t count = 0;
    for (const char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "байт" counts 4
        // characters in 8 bytes.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

std::string FixedWithComma(double value, int decimals)
{
    // The largest double has 309 digits before the point, which leaves room for a sign, the point
    // and up to 89 decimals.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                      decimals < 0 ? 0 : decimals);
    std::string text(buffer, result.ptr);
    for (char& c : text) {
        if (c == '.')
            c = ',';
    }
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Optional sign, digits with an optional fraction, optional exponent: no
// "inf", "nan" or hexadecimal forms, which the standard parser would accept.
bool IsPlainDecimal(const std::string& text)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i)
            ++digits;
    }
    // "5." and ".5" pass, a lone "." does not.
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        size_t exponentDigits = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i)
            ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    return i == text.size();
}

} // namespace

std::string PadLeft(const std::string& text, size_t width, char fill)
{
    const size_t count = CharacterCount(text);
    // Returning early also keeps width - count from wrapping below zero.
    return count >= width ? text : std::string(width - count, fill) + text;
}

std::string IntToStrPadded(int64_t number, size_t width)
{
    if (number >= 0)
        return PadLeft(std::to_string(number), width, '0');
    // Negating as unsigned is defined even for the smallest int64_t, which has no positive
    // counterpart. For -7 and width 4 the magnitude is padded to "007", giving "-007".
    const uint64_t magnitude = 0 - static_cast<uint64_t>(number);
    return "-" + PadLeft(std::to_string(magnitude), width > 0 ? width - 1 : 0, '0');
}

std::string PluralWord(int64_t number, const std::string& word, const std::string& ending1,
                       const std::string& ending2, const std::string& ending3, bool withNumber)
{
    const std::string prefix = withNumber ? std::to_string(number) + " " : std::string();
    const uint64_t magnitude = number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
    const uint64_t hundreds = magnitude % 100;
    // The range 5-20 goes first so that 11-14 are not judged by their last digit: 112 leaves 12
    // and takes ending3, while 22 falls through to its last digit 2 and takes ending2.
    if (hundreds >= 5 && hundreds <= 20)
        return prefix + word + ending3;
    switch (magnitude % 10) {
    case 1: return prefix + word + ending1;
    case 2:
    case 3:
    case 4: return prefix + word + ending2;
    default: return prefix + word + ending3;
    }
}

std::string FormatByteSize(double bytes, int decimals)
{
    constexpr double kKilo = 1024.0;
    // The unit is chosen before rounding: 1536 with one decimal gives "1,5 KB", and 1048575 gives
    // "1024,0 KB".
    if (bytes < kKilo)
        return PluralWord(static_cast<int64_t>(std::nearbyint(bytes)), "байт", "", "а", "ов", true);
    if (bytes < kKilo * kKilo)
        return FixedWithComma(bytes / kKilo, decimals) + " KB";
    if (bytes < kKilo * kKilo * kKilo)
        return FixedWithComma(bytes / kKilo / kKilo, decimals) + " MB";
    return FixedWithComma(bytes / kKilo / kKilo / kKilo, decimals) + " GB";
}

double ParseFloatLoose(const std::string& text, double defaultValue)
{
    std::string number = Trim(text);
    for (char& c : number) {
        if (c == ',')
            c = '.';
    }
    if (!IsPlainDecimal(number))
        return defaultValue;
    const char* first = number.data();
    const char* last = first + number.size();
    // from_chars does not accept a leading plus, so it is stepped over: "+1,5" parses as 1.5.
    if (*first == '+')
        ++first;
    double value = 0;
    const auto result = std::from_chars(first, last, value);
    // A well-formed number outside the range of double, such as 1e999, also yields the default.
    return result.ec == std::errc() && result.ptr == last ? value : defaultValue;
}

std::string QuoteCommandLine(const std::string& text)
{
    if (text.empty() || text.find(' ') == std::string::npos || text.front() == '"' || text.back() == '"')
        return text;
    return "\"" + text + "\"";
}

int ReplaceAll(const std::string& token, const std::string& replacement, std::string& text)
{
    // An empty token would match at every position, and with an empty replacement the loop would
    // never advance.
    if (text.empty() || token.empty())
        return 0;
    int count = 0;
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at)) {
        text.replace(at, token.size(), replacement);
        // Skipping the inserted text ensures an end when it contains the token: "a" replaced by
        // "aa" in "aba" gives "aabaa" and a count of 2.
        at += replacement.size();
        ++count;
    }
    return count;
}

} // namespace norva
