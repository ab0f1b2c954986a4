#include "config/IniFile.h"

#include "config/Cp1251.h"
#include "config/TextUtils.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/Format.h"
#include "platform/Text.h"

namespace norva {

namespace {

constexpr size_t kValueCharacters = 2047;
constexpr size_t kKeyListCharacters = 16384;

std::string DecodeFileText(const std::string& bytes)
{
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        return bytes.substr(3);
    if (bytes.rfind("\xFF\xFE", 0) == 0) {
        std::u16string units((bytes.size() - 2) / 2, u'\0');
        for (size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i])
                                             | static_cast<unsigned char>(bytes[3 + 2 * i]) << 8);
        return platform::Utf16ToUtf8(units);
    }
    return Cp1251ToUtf8(bytes);
}

size_t CharacterCount(const std::string& text)
{
    size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// Cuts a UTF-8 text after the given number of characters.
std::string FirstCharacters(const std::string& text, size_t characters)
{
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == characters)
            return text.substr(0, i);
    }
    return text;
}

} // namespace

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName))
{
    // Anything but a plain file under the name (a FIFO, a device) reads as
    // a missing file rather than hanging or flooding the reader.
    const std::string bytes = platform::ReadPlainFile(fileName_).value_or(std::string());
    document_ = IniDocument::Parse(DecodeFileText(bytes));
    fileInStep_ = !bytes.empty() && Utf8ToCp1251(document_.Text()) == bytes;
}

TIniFile::TIniFile(std::string fileName, std::string_view text)
    : fileName_(std::move(fileName)), document_(IniDocument::Parse(text))
{
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const
{
    const std::optional<std::string> value = document_.Value(section, key);
    return FirstCharacters(value ? WithoutEnclosingQuotes(*value) : defaultValue, kValueCharacters);
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const
{
    // Each name takes its characters and a terminator; the list ends with one more.
    std::vector<std::string> keys;
    size_t used = 1;
    for (std::string& key : document_.Keys(section)) {
        used += CharacterCount(key) + 1;
        if (used > kKeyListCharacters)
            break;
        keys.push_back(std::move(key));
    }
    return keys;
}

std::vector<std::string> TIniFile::ReadSections() const
{
    return document_.Sections();
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const
{
    return document_.Value(section, key).has_value();
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    // A log grows by one line per write; rewriting it whole each time would
    // cost time in the square of its length. Where appending is refused (a
    // link under the name, or a file with other names, which must not see the
    // line) the whole write replaces the name, and the next line appends.
    if (fileInStep_ && document_.AppendsAtEnd(section, key) && Append(section, key, value))
        return;
    IniDocument changed = document_;
    changed.Set(section, key, value);
    WriteWhole(changed);
    document_ = std::move(changed);
    fileInStep_ = true;
}

void TIniFile::EraseSection(const std::string& section)
{
    IniDocument changed = document_;
    if (!changed.EraseSection(section))
        return;
    WriteWhole(changed);
    document_ = std::move(changed);
    fileInStep_ = true;
}

void TIniFile::WriteWhole(const IniDocument& changed)
{
    if (!platform::ReplaceFileContents(fileName_, Utf8ToCp1251(changed.Text())))
        throw EIniFileException(Format(kIniWriteError, fileName_.c_str()));
}

bool TIniFile::Append(const std::string& section, const std::string& key, const std::string& value)
{
    const size_t lines = document_.LineCount();
    document_.Set(section, key, value);
    if (platform::AppendFileContents(fileName_, Utf8ToCp1251(document_.TextFrom(lines))))
        return true;
    document_.Truncate(lines);
    return false;
}

} // namespace norva
