/*
 * Answers questions about the package configuration on top of the string reads of TIniFile. Most
 * lookups only fix the section or count keys; ReadShortcut also splits one value into fields with
 * SplitCommaText, and ProgramKey falls back on a second key when the first is empty. No state is
 * added to the base class.
 */
#include "config/SetupIniFile.h"

#include <vector>

namespace norva {

namespace {

bool IsBlankOrControl(char c)
{
    // Without the cast, bytes from 0x80 up could compare as negative and Cyrillic letters would
    // count as blanks.
    return c != '\0' && static_cast<unsigned char>(c) <= ' ';
}

// Splits comma text: an item in double quotes runs to its closing quote, two
// quotes inside it standing for one; any other item runs to the next blank,
// control character or comma.
std::vector<std::string> SplitCommaText(const std::string& text)
{
    std::vector<std::string> items;
    size_t p = 0;
    const auto skipBlanks = [&] {
        while (p < text.size() && IsBlankOrControl(text[p]))
            ++p;
    };
    skipBlanks();
    while (p < text.size()) {
        std::string item;
        if (text[p] == '"') {
            ++p;
            while (p < text.size()) {
                if (text[p] == '"') {
                    // The doubled quote is tested before the closing one, so "a""b" yields a"b. An
                    // item without a closing quote runs to the end of the text.
                    if (p + 1 < text.size() && text[p + 1] == '"') {
                        item += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            while (p < text.size() && !IsBlankOrControl(text[p]) && text[p] != ',')
                item += text[p++];
        }
        items.push_back(std::move(item));
        skipBlanks();
        // The comma is optional, as blanks separate items too. "a,,b" gives an empty middle item,
        // while a trailing comma adds none.
        if (p < text.size() && text[p] == ',') {
            ++p;
            skipBlanks();
        }
    }
    return items;
}

} // namespace

std::string TSetupIniFile::ReadCommon(const std::string& key) const
{
    return ReadString("Common", key, "");
}

std::string TSetupIniFile::ReadUserCmn(const std::string& key) const
{
    return ReadString("UserCmn", key, "");
}

int TSetupIniFile::CountKeys(const std::string& section) const
{
    return static_cast<int>(ReadSection(section).size());
}

bool TSetupIniFile::ReadShortcut(const std::string& section, int index, TShortcut& shortcut) const
{
    // Clearing first keeps fields of an earlier call from surviving a short or empty value.
    shortcut = TShortcut{};
    const std::string value = ReadString(section, "Shortcut_" + std::to_string(index), "");
    if (value.empty())
        return false;
    // The reader has taken off the outer pair of quotes; put it back.
    const std::vector<std::string> items = SplitCommaText("\"" + value + "\"");
    // The array order is the field order of the text; items beyond the fourth are ignored.
    std::string* const fields[] = {&shortcut.LinkName, &shortcut.Target, &shortcut.Arguments, &shortcut.Description};
    for (size_t i = 0; i < items.size() && i < std::size(fields); ++i)
        *fields[i] = items[i];
    return items.size() >= 2;
}

std::string TSetupIniFile::ProgramKey() const
{
    const std::string key = ReadCommon("ProgramKey");
    if (!key.empty())
        return key;
    const std::string launch = ReadCommon("LaunchAfterRun");
    const size_t slash = launch.find_last_of("\\/");
    const std::string fileName = slash == std::string::npos ? launch : launch.substr(slash + 1);
    // "bin\Tool.v2.exe" gives "Tool"; a name without a dot is kept whole.
    return fileName.substr(0, fileName.find('.'));
}

} // namespace norva
