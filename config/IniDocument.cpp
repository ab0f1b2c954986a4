/*
 * Holds an initialisation file as a list of lines, each keeping its original text beside the
 * section or key read from it. Parse splits the text and ParseLine classifies each piece; lookups
 * find a section's range of line indexes first and then a key inside it. Set and EraseSection
 * change the same list, and Text joins it again, so untouched lines keep their wording. A range
 * holds plain indexes, so one found before lines are inserted or erased must not be used
 * afterwards.
 */
#include "config/IniDocument.h"

#include "config/TextUtils.h"
#include "platform/Text.h"

#include <algorithm>

namespace norva {

namespace {

std::string TrimBlanks(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// Names compare in this folded form, made once per line.
std::string Folded(const std::string& name)
{
    return platform::FoldCase(name);
}

} // namespace

IniDocument::Line IniDocument::ParseLine(std::string text)
{
    Line line;
    const std::string trimmed = TrimBlanks(text);
    if (!trimmed.empty() && trimmed.front() == '[') {
        const size_t close = trimmed.find(']');
        line.kind = Kind::Section;
        // Text behind the bracket is ignored, and without a closing bracket the rest of the line
        // is the name: "[ A ] x" and "[A" both give "A".
        line.name = TrimBlanks(std::string_view(trimmed).substr(1, close == std::string::npos ? std::string::npos : close - 1));
        line.folded = Folded(line.name);
    } else if (!trimmed.empty() && trimmed.front() != ';') {
        const size_t equals = trimmed.find('=');
        // A line without '=' or with nothing before it stays Other. Only the first '=' splits, so
        // "a = b=c" gives the name "a" and the value "b=c".
        if (equals != std::string::npos && equals > 0) {
            line.kind = Kind::Key;
            line.name = TrimBlanks(std::string_view(trimmed).substr(0, equals));
            line.value = TrimBlanks(std::string_view(trimmed).substr(equals + 1));
            line.folded = Folded(line.name);
        }
    }
    // The untrimmed text is kept, since that is what gets written back, indentation included.
    line.text = std::move(text);
    return line;
}

IniDocument IniDocument::Parse(std::string_view text)
{
    IniDocument document;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Text ends each line with CR LF, so a carriage return left here would be doubled on
        // writing.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        document.lines_.push_back(ParseLine(std::string(line)));
        // A final line break adds no empty line: "a\n" gives one line and "a\n\n" gives two.
        start = end + 1;
    }
    return document;
}

std::optional<IniDocument::Range> IniDocument::FindSection(const std::string& section) const
{
    const std::string folded = Folded(section);
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind != Kind::Section || lines_[i].folded != folded)
            continue;
        // The end is one past the section's last line: the next header's index, or the line count
        // for the last section.
        size_t end = i + 1;
        while (end < lines_.size() && lines_[end].kind != Kind::Section)
            ++end;
        return Range{i, end};
    }
    return std::nullopt;
}

bool IniDocument::EraseSection(const std::string& section)
{
    const std::optional<Range> range = FindSection(section);
    if (!range)
        return false;
    // Comments and blank lines above the next header lie inside the range and go too.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
    return true;
}

std::optional<size_t> IniDocument::FindKey(const Range& range, const std::string& key) const
{
    const std::string folded = Folded(key);
    for (size_t i = range.header + 1; i < range.end; ++i) {
        if (lines_[i].kind == Kind::Key && lines_[i].folded == folded)
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::Value(const std::string& section, const std::string& key) const
{
    const std::optional<Range> range = FindSection(section);
    if (!range)
        return std::nullopt;
    const std::optional<size_t> line = FindKey(*range, key);
    if (!line)
        return std::nullopt;
    return lines_[*line].value;
}

// A key written twice is listed twice, although Value answers with the first one only. A missing
// section gives an empty list.
std::vector<std::string> IniDocument::Keys(const std::string& section) const
{
    std::vector<std::string> keys;
    if (const std::optional<Range> range = FindSection(section)) {
        for (size_t i = range->header + 1; i < range->end; ++i) {
            if (lines_[i].kind == Kind::Key)
                keys.push_back(lines_[i].name);
        }
    }
    return keys;
}

std::vector<std::string> IniDocument::Sections() const
{
    std::vector<std::string> sections;
    // Pointing into lines_ is sound because nothing changes the list during the loop.
    std::vector<const std::string*> seen;
    for (const Line& line : lines_) {
        if (line.kind != Kind::Section)
            continue;
        const bool again = std::any_of(seen.begin(), seen.end(), [&](const std::string* f) { return *f == line.folded; });
        if (!again) {
            seen.push_back(&line.folded);
            sections.push_back(line.name);
        }
    }
    return sections;
}

void IniDocument::Set(const std::string& section, const std::string& key, const std::string& value)
{
    // Cleaned before the lookup, so that the name is compared in the trimmed form that parsed
    // lines hold.
    const std::string name = TrimBlanks(SingleLine(key));
    const std::string text = SingleLine(value);
    std::optional<Range> range = FindSection(section);
    if (!range) {
        lines_.push_back(ParseLine("[" + TrimBlanks(SingleLine(section)) + "]"));
        // The new section is a header alone, so the key below goes right behind it.
        range = Range{lines_.size() - 1, lines_.size()};
    }
    if (const std::optional<size_t> line = FindKey(*range, name)) {
        // The file's spelling of the name stays, but blanks around '=' do not: setting "KEY" to
        // "b" turns "Key = a" into "Key=b".
        lines_[*line] = ParseLine(lines_[*line].name + "=" + text);
        return;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(InsertionPoint(*range)), ParseLine(name + "=" + text));
}

// After the section's last line that holds anything, so that the blank line
// separating it from the next section stays where it is.
size_t IniDocument::InsertionPoint(const Range& range) const
{
    size_t at = range.end;
    // With the header at 0, a key at 1 and a blank line at 2, the end moves from 3 back to 2. The
    // header bounds the walk, so a section of blank lines takes its key directly below the header.
    while (at > range.header + 1 && TrimBlanks(lines_[at - 1].text).empty())
        --at;
    return at;
}

// Must decide as Set does, because TIniFile::Append writes out only the lines past the old count;
// a change further up would not reach the file. Blank lines at the end of the last section make
// this false, as the key would go in above them.
bool IniDocument::AppendsAtEnd(const std::string& section, const std::string& key) const
{
    const std::optional<Range> range = FindSection(section);
    if (!range)
        return true;
    return !FindKey(*range, TrimBlanks(SingleLine(key))) && InsertionPoint(*range) == lines_.size();
}

std::string IniDocument::Text() const
{
    return TextFrom(0);
}

std::string IniDocument::TextFrom(size_t line) const
{
    std::string text;
    for (size_t i = line; i < lines_.size(); ++i) {
        text += lines_[i].text;
        // The last line gets its break as well, so lines appended to the file later start on a
        // line of their own.
        text += "\r\n";
    }
    return text;
}

} // namespace norva
