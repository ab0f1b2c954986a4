/*
 * Decodes source text into UTF-8 and encodes it again as Windows-1251 with CR LF line ends.
 * Reading picks the encoding from the bytes and reports, through Problems, a character that the
 * way back could not write. WithNewlines brings line ends to the bare LF that SetupFileBytes
 * starts from.
 */
#include "tools/setup-pack/SourceText.h"

#include "config/Cp1251.h"
#include "platform/File.h"
#include "platform/Format.h"

#include <algorithm>

namespace norva::setuppack {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

} // namespace

bool LooksLikeUtf8(std::string_view bytes)
{
    // Pure ASCII reads the same in both encodings, so it does not count as UTF-8 here.
    const bool beyondAscii =
        std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return beyondAscii && IsValidUtf8(bytes);
}

std::optional<std::string> ReadSourceText(const std::string& path, Problems& problems)
{
    const std::optional<std::string> bytes = platform::ReadPlainFile(path);
    if (!bytes) {
        problems.Error(path, 0, "cannot be read");
        return std::nullopt;
    }
    std::string_view text = *bytes;
    // A mark settles the file as UTF-8, with no fallback to Windows-1251: a bad byte after it is
    // reported below. Without a mark, one invalid sequence makes the whole file Windows-1251.
    if (text.starts_with(kUtf8Mark))
        text.remove_prefix(kUtf8Mark.size());
    else if (!IsValidUtf8(text))
        return Cp1251ToUtf8(text);
    if (const std::optional<TCp1251Misfit> misfit = FindCp1251Misfit(text)) {
        problems.Error(path, LineOf(text, misfit->offset),
                       misfit->character.empty()
                           ? Format("the file starts like UTF-8 but byte 0x%02X is no UTF-8", misfit->codePoint)
                           : Format("«%s» (U+%04X) cannot be written in Windows-1251, the encoding the setup reads",
                                    misfit->character.c_str(), misfit->codePoint));
        return std::nullopt;
    }
    return std::string(text);
}

std::string WithNewlines(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        // A CR takes the LF after it along, so "a\r\r\nb" becomes "a\n\nb".
        out += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    return out;
}

std::string SetupFileBytes(std::string_view text)
{
    std::string lines;
    lines.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        // A CR already in the text is kept, so "\r\n" would come out as "\r\r\n"; the text has to
        // hold bare LF ends.
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    return Utf8ToCp1251(lines);
}

size_t LineOf(std::string_view text, size_t offset)
{
    size_t line = 1;
    for (size_t i = 0; i < std::min(offset, text.size()); ++i) {
        // CR LF is one line end.
        const bool end = text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'));
        line += end ? 1 : 0;
    }
    return line;
}

} // namespace norva::setuppack
