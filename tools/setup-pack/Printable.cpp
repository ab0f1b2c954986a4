/*
 * Copies text byte by byte and replaces control characters with visible escapes; other UTF-8
 * sequences pass unchanged.
 */
#include "tools/setup-pack/Printable.h"

#include <cstdio>

namespace norva::setuppack {

namespace {

void AppendEscaped(std::string& out, unsigned char byte)
{
    // Four characters and the closing null, as in "\x1B".
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    out += escaped;
}

} // namespace

std::string Printable(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendPrintable(out, text);
    return out;
}

void AppendPrintable(std::string& out, std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // U+0080..U+009F are 0xC2 0x80..0x9F in UTF-8.
        const bool c1 = byte == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
        if (byte < 0x20 || byte == 0x7F) {
            AppendEscaped(out, byte);
        } else if (c1) {
            // 0xC2 0x85 becomes "\xC2\x85", and ++i steps over the second byte. 0xC2 0xA9 passes,
            // as 0xA9 & 0xE0 is 0xA0.
            AppendEscaped(out, byte);
            AppendEscaped(out, static_cast<unsigned char>(text[++i]));
        } else {
            out += text[i];
        }
    }
}

} // namespace norva::setuppack
