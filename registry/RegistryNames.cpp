/*
 * Checks and normalises key paths and names held as Windows-1251 bytes. CheckedKeyPath is the full
 * route for a UTF-8 path: it converts, has NormaliseKeyPath anchor the result at the root, then
 * checks the characters and the length of every level, throwing at the first failure. The other
 * functions tell of failure by their result, and no state is kept between calls.
 */
#include "registry/RegistryNames.h"

#include "config/Cp1251.h"
#include "platform/Format.h"
#include "registry/RegistryError.h"

#include <algorithm>

namespace norva {

bool HasOnlyAllowedCharacters(std::string_view name)
{
    // Unsigned, since as a negative signed char a Cyrillic letter could never pass the test for
    // 0xC0 and above. An empty name passes.
    for (const unsigned char c : name) {
        const bool allowed = c == ' ' || c == '!' || c == '"' || c == '%' || (c >= '(' && c <= '/')
            || (c >= '0' && c <= ';') || c == '=' || c == '?' || (c >= 'A' && c <= 'Z') || c == '\\' || c == '_'
            || (c >= 'a' && c <= 'z') || c == '~' || c == 0xB9 || c >= 0xC0;
        if (!allowed)
            return false;
    }
    return true;
}

std::optional<std::string> ToRegistryName(std::string_view utf8)
{
    std::string bytes = Utf8ToCp1251(utf8);
    // The converter writes '?' for what it cannot hold, and '?' is a legal name character.
    if (Cp1251ToUtf8(bytes) != utf8)
        return std::nullopt;
    return bytes;
}

std::optional<std::string> NormaliseKeyPath(std::string path, std::string_view rootName)
{
    if (path.empty())
        return std::nullopt;
    // The search resumes at the same place, so a longer run shrinks to one as well: three
    // backslashes become two, then one.
    for (size_t at = path.find("\\\\"); at != std::string::npos; at = path.find("\\\\", at))
        path.erase(at, 1);
    if (!path.empty() && path.front() == '\\')
        path.erase(0, 1);
    if (!path.empty() && path.back() == '\\')
        path.pop_back();

    const size_t rootSize = rootName.size();
    if (path == rootName || (path.size() > rootSize && path.starts_with(rootName) && path[rootSize] == '\\'))
        return path;
    // Another family name of the same form ("...-Софт") stands for this root.
    constexpr std::string_view kAliasTail = "-\xd1\xee\xf4\xf2"; // -Софт
    // The first ten bytes, five of any kind and the five of the tail, give way to rootName; what
    // follows them is kept.
    if (path.size() >= 10 && path.substr(5, 5) == kAliasTail)
        return std::string(rootName) + path.substr(10);
    return std::nullopt;
}

std::string CheckedKeyPath(const std::string& path, std::string_view rootName)
{
    const std::string bytes = Utf8ToCp1251(path);
    const std::optional<std::string> normal = NormaliseKeyPath(bytes, rootName);
    if (!normal)
        throw ERegistryError(Format(kBadKeyPath, path.c_str()));
    // A character that Windows-1251 lacks came through as '?', which is allowed.
    if (!HasOnlyAllowedCharacters(*normal) || Cp1251ToUtf8(bytes) != path)
        throw ERegistryError(Format(kBadKeyCharacters, Cp1251ToUtf8(*normal).c_str()));
    // For A\B, of size 3, the levels span 0 to 1 and 2 to 3; start then becomes 4 and the loop
    // ends.
    for (size_t start = 0; start <= normal->size();) {
        const size_t end = std::min(normal->find('\\', start), normal->size());
        if (end - start > kMaxRegistryText)
            throw ERegistryError(Format(kNameTooLong, kMaxRegistryText));
        start = end + 1;
    }
    return *normal;
}

} // namespace norva
