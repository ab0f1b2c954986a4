#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace norva {

// The text without the blanks and control characters around it.
std::string Trim(const std::string& text);
// The text without one pair of double or single quotes around it, as
// initialisation files allow values to be written.
std::string WithoutEnclosingQuotes(const std::string& value);
// The text with every line break (CR or LF) turned into a blank, so that it
// can never start a line of its own in a line-based file.
std::string SingleLine(std::string text);
// Width counts characters, not bytes, so Cyrillic texts pad like Latin ones.
std::string PadLeft(const std::string& text, size_t width, char fill);
// "-" followed by the magnitude padded to width - 1 for a negative number.
std::string IntToStrPadded(int64_t number, size_t width);
// Russian plural form: ending1 for 1, 21, 101; ending2 for 2-4, 22-24, 104;
// ending3 for 0, 5-20, 25-30, 111-114. The number and a blank go in front
// when withNumber is set.
std::string PluralWord(int64_t number, const std::string& word, const std::string& ending1,
                       const std::string& ending2, const std::string& ending3, bool withNumber);
// "1023 байта", "1,5 KB", "2,0 MB", "1,0 GB": always the Russian decimal comma,
// whatever the process locale.
std::string FormatByteSize(double bytes, int decimals);
// A decimal number that may use ',' or '.' as its separator; the default
// when the text is empty or is not a number as a whole.
double ParseFloatLoose(const std::string& text, double defaultValue);
// Wraps a text with a blank in double quotes unless it starts or ends with one.
std::string QuoteCommandLine(const std::string& text);
// Replaces every occurrence of token left to right; a replacement is never
// searched again. Answers the number of replacements.
int ReplaceAll(const std::string& token, const std::string& replacement, std::string& text);

} // namespace norva
