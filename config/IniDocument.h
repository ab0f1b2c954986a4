#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norva {

// The lines of an initialisation file with their meaning: "[section]" lines,
// "key=value" lines, and everything else (blank lines, comments, stray text),
// which is kept as it stands but carries no value. Section and key names
// compare without regard to letter case, Cyrillic included. Where a section or
// a key is written twice, the first one counts, as it does for the system's
// own profile functions.
class IniDocument {
public:
    enum class Kind { Other, Section, Key };
    struct Line {
        std::string text;
        Kind kind = Kind::Other;
        std::string name;
        std::string folded;
        std::string value;
    };

    static IniDocument Parse(std::string_view text);

    // Every line in file order, the first one being the file's line 1.
    const std::vector<Line>& Lines() const { return lines_; }

    // The value with the blanks around it removed; nothing when the section
    // or the key is missing.
    std::optional<std::string> Value(const std::string& section, const std::string& key) const;
    // The key names of the section in file order.
    std::vector<std::string> Keys(const std::string& section) const;
    // The section names in file order; a name that comes again is listed once.
    std::vector<std::string> Sections() const;

    // Replaces the key's line in place, or appends the key at the end of its
    // section, or appends the section at the end of the text. Line breaks in
    // names and values become blanks, so a value can never add a line.
    void Set(const std::string& section, const std::string& key, const std::string& value);

    // Removes the section's lines, its header up to the next section's; the
    // first section of that name only, as the first one is the one that
    // counts. False when there is none.
    bool EraseSection(const std::string& section);

    // Whether Set would only add lines after the last one, so that the
    // file can grow instead of being written anew.
    bool AppendsAtEnd(const std::string& section, const std::string& key) const;

    // The lines joined with CR LF, as the platform writes such files.
    std::string Text() const;
    // The same for the lines from the given one on.
    std::string TextFrom(size_t line) const;
    size_t LineCount() const { return lines_.size(); }
    // Drops the lines from the given one on, undoing an append.
    void Truncate(size_t lineCount) { lines_.resize(lineCount); }

private:
    struct Range {
        size_t header;
        size_t end;
    };

    static Line ParseLine(std::string text);
    std::optional<Range> FindSection(const std::string& section) const;
    std::optional<size_t> FindKey(const Range& range, const std::string& key) const;
    size_t InsertionPoint(const Range& range) const;

    std::vector<Line> lines_;
};

} // namespace norva
