#include "platform/posix/DesktopEntry.h"

#include "platform/AtomicFile.h"
#include "platform/FileMode.h"

namespace norva::platform::posix {

namespace {

// A value of the string kinds: escapes for the characters a line cannot
// hold; other control characters have no place in a value and are dropped.
std::string EscapeValue(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\t': escaped += "\\t"; break;
        case '\r': escaped += "\\r"; break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
                escaped += c;
        }
    }
    // Blanks after the "=" would be taken for layout.
    if (!escaped.empty() && escaped.front() == ' ')
        escaped.replace(0, 1, "\\s");
    return escaped;
}

// One word of an Exec line in double quotes, where only these four
// characters need a backslash; a literal percent sign is doubled so that it
// is no field code.
std::string QuoteExecWord(const std::string& word)
{
    std::string quoted = "\"";
    for (const char c : word) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
        if (c == '%')
            quoted += '%';
    }
    return quoted + "\"";
}

// For the keys that may be left out.
void AddLine(std::string& text, const char* key, const std::string& value)
{
    if (!value.empty())
        text += std::string(key) + "=" + value + "\n";
}

} // namespace

std::vector<std::string> SplitArguments(const std::string& commandLine)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

std::string DesktopExecValue(const std::string& program, const std::vector<std::string>& arguments)
{
    // The quoting rules apply to the value after its string escapes are
    // undone, so those come last.
    std::string line = QuoteExecWord(program);
    for (const std::string& argument : arguments)
        line += " " + QuoteExecWord(argument);
    return EscapeValue(line);
}

std::string DesktopEntryText(const TDesktopEntry& entry)
{
    std::string text = "[Desktop Entry]\nType=Application\nName=" + EscapeValue(entry.Name) + "\n";
    AddLine(text, "Exec", DesktopExecValue(entry.Program, entry.Arguments));
    AddLine(text, "Path", EscapeValue(entry.Path));
    AddLine(text, "Comment", EscapeValue(entry.Comment));
    return text;
}

std::string DirectoryEntryText(const std::string& name)
{
    return "[Desktop Entry]\nType=Directory\nName=" + EscapeValue(name) + "\n";
}

bool WriteDesktopFile(const std::string& fileName, const std::string& text, bool executable)
{
    if (!ReplaceFileContents(fileName, text))
        return false;
    return !executable || MarkExecutable(fileName);
}

} // namespace norva::platform::posix
