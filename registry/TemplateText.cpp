#include "registry/TemplateText.h"

#include <unordered_map>

namespace norva {

namespace {

// Blanks are every byte up to the space, control characters included.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

bool IsSectionHeader(std::string_view trimmed)
{
    return trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']';
}

char KindLetter(char c)
{
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    switch (upper) {
    case 'S':
    case 'I':
    case 'B':
    case 'D':
    case 'F': return upper;
    default: return 0;
    }
}

// The value part of a line: kind word, ':' and data.
bool ParseValuePart(std::string_view part, TemplateValue& value)
{
    part = Trim(part);
    const size_t colon = part.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    value.kind = KindLetter(part[0]);
    if (value.kind == 0)
        return false;
    std::string_view data = Trim(part.substr(colon + 1));
    if (!data.empty() && data.front() == '"')
        data.remove_prefix(1);
    if (!data.empty() && data.back() == '"')
        data.remove_suffix(1);
    value.data = data;
    return true;
}

// The lines that follow a header, up to the next line that begins with "[".
std::vector<std::string_view> SectionLines(const std::vector<std::string_view>& lines, size_t header)
{
    std::vector<std::string_view> body;
    for (size_t i = header + 1; i < lines.size(); ++i) {
        const std::string_view trimmed = Trim(lines[i]);
        if (!trimmed.empty() && trimmed.front() == '[')
            break;
        if (!trimmed.empty())
            body.push_back(trimmed);
    }
    return body;
}

std::vector<TemplateValue> SectionValues(const std::vector<std::string_view>& body)
{
    std::vector<TemplateValue> values;
    // A name part that comes again takes the value part of its first line.
    std::unordered_map<std::string_view, std::string_view> firstValuePart;
    for (const std::string_view line : body) {
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view namePart = line.substr(0, equals);
        // Blanks between the closing quote and "=" disqualify the line.
        if (namePart.size() < 3 || namePart.front() != '"' || namePart.back() != '"')
            continue;
        const std::string_view valuePart = firstValuePart.try_emplace(namePart, line.substr(equals + 1)).first->second;
        TemplateValue value;
        value.name = namePart.substr(1, namePart.size() - 2);
        if (ParseValuePart(valuePart, value))
            values.push_back(std::move(value));
    }
    return values;
}

} // namespace

std::vector<TemplateSection> ParseTemplate(std::string_view text)
{
    const std::vector<std::string_view> lines = SplitLines(text);
    std::vector<TemplateSection> sections;
    // A section name always finds the first header that carries it, so a name
    // that comes again gets the same lines.
    std::unordered_map<std::string_view, size_t> firstSection;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view trimmed = Trim(lines[i]);
        if (!IsSectionHeader(trimmed))
            continue;
        const std::string_view name = trimmed.substr(1, trimmed.size() - 2);
        const auto [found, isNew] = firstSection.try_emplace(name, sections.size());
        sections.push_back({std::string(name), isNew ? SectionValues(SectionLines(lines, i))
                                                     : sections[found->second].values});
    }
    return sections;
}

} // namespace norva
