#include "config/Cp1251.h"

#include "platform/Text.h"

namespace norva {

std::string Cp1251ToUtf8(std::string_view bytes)
{
    return platform::Cp1251ToUtf8(bytes);
}

std::string Utf8ToCp1251(std::string_view text)
{
    return platform::Utf8ToCp1251(text);
}

} // namespace norva
