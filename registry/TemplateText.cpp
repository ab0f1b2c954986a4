/*
 * Reads a template's Windows-1251 text in two ways: one pass turns it into sections with their
 * usable values, the other tells line by line what an import would skip or refuse. Both cut the
 * text with the same helpers for lines, blanks, headers and kind letters. While they work they
 * hold views into the caller's text, so that text must outlive the call; what they return owns its
 * strings. The rules for a value line are written twice, once to build values and once to name the
 * fault, so a change to one needs the same change in the other.
 */
#include "registry/TemplateText.h"

#include "config/Cp1251.h"
#include "platform/Format.h"
#include "registry/RegistryError.h"
#include "registry/RegistryNames.h"

#include <set>
#include <unordered_map>

namespace norva {

namespace {

// Blanks are every byte up to the space, control characters included.
std::string_view Trim(std::string_view text)
{
    // The cast matters where char is signed: Windows-1251 letters lie above 127, would compare as
    // negative and be cut off as blanks.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

// CR LF ends one line, and so does a lone CR or LF: "a\r\n\nb" gives "a", "" and "b". Empty lines
// are kept because the problem report derives its line numbers from the index. Text after the last
// line end counts as a line only when there is some.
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
    // The length test keeps a lone "[" from serving as both brackets. "[]" passes and names the
    // empty section.
    return trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']';
}

// Only the first letter of the kind word counts, in either case: "string", "S" and "str" all give
// 'S'. The answer 0 means no known kind.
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
    // The first colon splits, so data may hold more of them: "datetime:01.02.2003 10:20" keeps
    // "01.02.2003 10:20". After the trim, a colon at index 0 means that the kind word is missing.
    const size_t colon = part.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    value.kind = KindLetter(part[0]);
    if (value.kind == 0)
        return false;
    std::string_view data = Trim(part.substr(colon + 1));
    // At most one quote goes from each end, each on its own: "abc loses its only quote, and "a"b"
    // becomes a"b. Data that is a single quote is empty after the first step, which is why the
    // second tests for empty again. Blanks inside the quotes stay, since the trim ran before.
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
    // An unclosed "[abc" ends the body too, although it opens no section; the lines after it then
    // belong to none until the next full header.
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
        // The first "=" splits, so data may contain "=" but a name may not: "a=b"=S:1 has the name
        // part "a without a closing quote and is skipped.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view namePart = line.substr(0, equals);
        // Blanks between the closing quote and "=" disqualify the line.
        if (namePart.size() < 3 || namePart.front() != '"' || namePart.back() != '"')
            continue;
        // try_emplace leaves an existing entry alone and returns it, so "a"=S:1 followed by
        // "a"=S:2 gives two values named a, both with the data 1.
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
        // sections.size() is the index that the section pushed next will get. An index stays right
        // when the vector grows, where a pointer would not.
        const auto [found, isNew] = firstSection.try_emplace(name, sections.size());
        // For a repeated name the values are copied into the new section before push_back can move
        // the vector's storage.
        sections.push_back({std::string(name), isNew ? SectionValues(SectionLines(lines, i))
                                                     : sections[found->second].values});
    }
    return sections;
}

namespace {

constexpr const char* kRefusedAtInstall = "%s is refused at install: %s";

// Messages are UTF-8 while the template's bytes are Windows-1251. Names are compared as raw bytes
// and converted only to be shown or checked as a key path.
std::string Shown(std::string_view bytes)
{
    return Cp1251ToUtf8(bytes);
}

bool IsComment(std::string_view trimmed)
{
    return !trimmed.empty() && trimmed.front() == ';';
}

// Why a line of a section's body is no value line; nothing when it is one.
std::optional<std::string> ValueLineFault(std::string_view line)
{
    // The tests follow the order in which the parser applies them, so the message names the first
    // rule that the line breaks.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return "no value line (\"name\"=kind:data): the setup skips it";
    const std::string_view namePart = line.substr(0, equals);
    if (namePart.size() < 3 || namePart.front() != '"' || namePart.back() != '"')
        return "the value name must stand in double quotes right before \"=\": the setup skips the line";
    const std::string_view valuePart = Trim(line.substr(equals + 1));
    const size_t colon = valuePart.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return "no kind before \":\" (string, integer, boolean, datetime or float): the setup skips the line";
    if (KindLetter(valuePart[0]) == 0)
        return Format("the kind «%s» is none of string, integer, boolean, datetime and float: the setup skips "
                      "the line", Shown(valuePart.substr(0, colon)).c_str());
    return std::nullopt;
}

// What the registry refuses of a value that the line gives.
std::optional<std::string> ValueRefusal(const TemplateValue& value)
{
    // Sizes are counted in Windows-1251 bytes, one for each character, so the limit is one of
    // characters; a text of exactly kMaxRegistryText passes.
    const std::string name = "value \"" + Shown(value.name) + "\"";
    if (!HasOnlyAllowedCharacters(value.name))
        return Format(kRefusedAtInstall, name.c_str(), Format(kBadKeyName, Shown(value.name).c_str()).c_str());
    if (value.name.size() > kMaxRegistryText)
        return Format(kRefusedAtInstall, name.c_str(), Format(kNameTooLong, kMaxRegistryText).c_str());
    if (value.data.size() > kMaxRegistryText)
        return Format(kRefusedAtInstall, name.c_str(),
                      Format(kValueTooLong, Shown(value.name).c_str(), kMaxRegistryText).c_str());
    return std::nullopt;
}

} // namespace

// One walk over the lines, with place telling how the last header line affects those below it.
// Every branch that reports then leaves the line, so a line gets one problem at most and the list
// is in line order.
std::vector<TemplateProblem> TemplateProblems(std::string_view text)
{
    const std::vector<std::string_view> lines = SplitLines(text);
    std::vector<TemplateProblem> problems;
    const auto report = [&](size_t index, std::string message) { problems.push_back({index + 1, std::move(message)}); };
    std::set<std::string_view> sectionsSeen;
    std::set<std::string_view> namesSeen;
    // Lines count while they follow a header that the import reads.
    enum class Place { BeforeSections, Section, RepeatedSection, Ignored } place = Place::BeforeSections;
    std::string_view section;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view trimmed = Trim(lines[i]);
        // Comments are dropped before place is looked at, so they are never reported, not even
        // above the first section.
        if (trimmed.empty() || IsComment(trimmed))
            continue;
        if (IsSectionHeader(trimmed)) {
            section = trimmed.substr(1, trimmed.size() - 2);
            // Names are compared within one section only; the same name under another header is no
            // repeat.
            namesSeen.clear();
            place = sectionsSeen.insert(section).second ? Place::Section : Place::RepeatedSection;
            try {
                // Called only for its exception; the path it returns is not needed. Catching here
                // lets the walk go on, so the remaining problems are found too. A refused key
                // still sets place, and its lines are checked like others.
                CheckedKeyPath(Shown(section), kDefaultRootName);
            } catch (const ERegistryError& refusal) {
                report(i, Format("key [%s] stands outside «%s» or uses characters that keys may not; the setup "
                                 "fails with: %s", Shown(section).c_str(), Shown(kDefaultRootName).c_str(),
                                 refusal.what()));
            }
            continue;
        }
        if (trimmed.front() == '[') {
            report(i, "begins like a [section] but does not end with \"]\": the setup ignores it and the lines up "
                      "to the next [section]");
            // One report covers the whole stretch: the lines below stay silent until a complete
            // header sets place again.
            place = Place::Ignored;
            continue;
        }
        // Each continue goes on to the next line, while break leaves only the switch. So only
        // lines of a section's first occurrence reach the checks below.
        switch (place) {
        case Place::BeforeSections: report(i, "stands before the first [section]: the setup ignores it"); continue;
        case Place::RepeatedSection:
            report(i, Format("[%s] came before: the setup gives this section the lines of the first one and "
                             "ignores this line", Shown(section).c_str()));
            continue;
        case Place::Ignored: continue;
        case Place::Section: break;
        }
        // Must come first: it proves that "=" exists and that the name part has both quotes around
        // at least one character, which the substr calls below rely on.
        if (const auto fault = ValueLineFault(trimmed)) {
            report(i, *fault);
            continue;
        }
        const std::string_view namePart = trimmed.substr(0, trimmed.find('='));
        if (!namesSeen.insert(namePart).second) {
            report(i, Format("value %s came before in [%s]: the setup gives it the first line's value",
                             Shown(namePart).c_str(), Shown(section).c_str()));
            continue;
        }
        TemplateValue value;
        value.name = namePart.substr(1, namePart.size() - 2);
        // The result can be ignored because the fault check has already accepted this part. The
        // call is made for the data without its quotes, whose length is then checked.
        ParseValuePart(trimmed.substr(trimmed.find('=') + 1), value);
        if (const auto refusal = ValueRefusal(value))
            report(i, *refusal);
    }
    return problems;
}

} // namespace norva
