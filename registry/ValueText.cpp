#include "registry/ValueText.h"

#include "platform/Errors.h"
#include "platform/Format.h"
#include "registry/RegistryTree.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace norva {

namespace {

constexpr const char* kNotInteger = "'%s' не является целым числом";
constexpr const char* kNotNumber = "'%s' не является числом";
constexpr const char* kNotDateTime = "'%s' не является датой и временем";

int32_t ToInteger(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw Exception(Format(kNotInteger, std::string(text).c_str()));
    return value;
}

// The local number format writes a decimal comma; a point is taken as well.
long double ToNumber(std::string_view text)
{
    std::string plain(text);
    for (char& c : plain)
        if (c == ',')
            c = '.';
#ifdef __MINGW32__
    // MinGW's from_chars reads a long double through a double (0.1 comes
    // back rounded, 1e4000 out of range); its own strtold keeps the extended
    // precision. It reads what from_chars would not as well (blanks or a "+"
    // in front, hexadecimal), which is refused first; Windows programs keep
    // the C locale, whose decimal point it takes.
    char* end = nullptr;
    errno = 0;
    const bool foreign = plain.empty() || std::isspace(static_cast<unsigned char>(plain.front())) || plain.front() == '+'
        || plain.find_first_of("xX") != std::string::npos;
    const long double value = foreign ? 0 : __mingw_strtold(plain.c_str(), &end);
    if (foreign || end != plain.c_str() + plain.size() || errno == ERANGE)
        throw Exception(Format(kNotNumber, std::string(text).c_str()));
#else
    long double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (plain.empty() || error != std::errc() || end != plain.data() + plain.size())
        throw Exception(Format(kNotNumber, std::string(text).c_str()));
#endif
    return value;
}

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The short local format: "dd.mm.yyyy", "dd.mm.yyyy hh:mm[:ss]" or "hh:mm[:ss]".
double ToDateTime(std::string_view text)
{
    const std::string line(text);
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    int used = 0;
    double days = 0;
    const char* rest = line.c_str();
    if (std::sscanf(rest, "%2d.%2d.%4d%n", &day, &month, &year, &used) == 3) {
        if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1)
            throw Exception(Format(kNotDateTime, line.c_str()));
        // Day 0 of this count is 30 December 1899.
        days = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day))
                                   - DaysFromCivil(1899, 12, 30));
        rest += used;
        while (*rest == ' ')
            ++rest;
        if (*rest == '\0')
            return days;
    }
    used = 0;
    const int fields = std::sscanf(rest, "%2d:%2d%n:%2d%n", &hour, &minute, &used, &second, &used);
    if (fields < 2 || rest[used] != '\0' || hour > 23 || minute > 59 || second > 59 || hour < 0 || minute < 0
        || second < 0)
        throw Exception(Format(kNotDateTime, line.c_str()));
    const double time = (hour * 3600 + minute * 60 + second) / 86400.0;
    return days < 0 ? days - time : days + time;
}

} // namespace

RegistryValue ConvertValueText(std::string_view text, uint8_t kind)
{
    switch (kind) {
    case rkInteger: return ToInteger(text);
    case rkBoolean: return text == "True";
    case rkDateTime: return ToDateTime(text);
    case rkFloat: return ToNumber(text);
    case rkKey:
    case rkString: return std::string(text);
    default: return std::monostate {};
    }
}

} // namespace norva
