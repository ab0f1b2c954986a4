/*
 * Reduces markup to a single printable line in three passes: PlainText drops the known tags, then
 * folds line breaks, then lets PrintableText replace the control characters that are left.
 */
#include "unattended/PlainText.h"

#include "config/TextUtils.h"

#include <string_view>

namespace norva {

namespace {

// Tags that stand alone, as opening and as closing tags; "color" comes only
// with a value or as a closing tag, "highlight" either way.
constexpr std::string_view kPlainTags[] = {"b", "i", "u", "s", "highlight", "raised", "sunken"};

// The length of the tag that starts the text, 0 when it starts none.
size_t TagLength(std::string_view text)
{
    if (!text.starts_with('<'))
        return 0;
    const size_t close = text.find('>');
    if (close == std::string_view::npos)
        return 0;
    std::string_view inside = text.substr(1, close - 1);
    const bool closing = inside.starts_with('/');
    if (closing)
        inside.remove_prefix(1);
    const size_t equals = inside.find('=');
    const bool hasValue = equals != std::string_view::npos;
    // An equals sign rules the tag out in "</color=red>", "<color=>" and "<color=a<b>"; such text
    // stays visible.
    if (hasValue && (closing || equals + 1 == inside.size() || inside.find('<') != std::string_view::npos))
        return 0;
    const std::string_view name = inside.substr(0, equals);
    if (name == "color")
        return closing || hasValue ? close + 1 : 0;
    if (hasValue)
        return name == "highlight" ? close + 1 : 0;
    for (const std::string_view tag : kPlainTags) {
        if (name == tag)
            return close + 1;
    }
    return 0;
}

} // namespace

std::string PlainText(const TMarkup& text)
{
    std::string untagged;
    for (const TMarkup::TPiece& piece : text.Pieces()) {
        const std::string_view pieceText = piece.Text;
        for (size_t i = 0; i < pieceText.size();) {
            // A "<" that starts no known tag is copied like any other character. Removed tags are
            // not rescanned, so "<<b>b>" leaves "<b>" as text.
            if (const size_t tag = piece.Literal ? 0 : TagLength(pieceText.substr(i)); tag > 0)
                i += tag;
            else
                untagged += pieceText[i++];
        }
    }
    std::string plain;
    // Has to come before PrintableText, which would show the breaks as "?". A run counts once:
    // "a\r\n\r\nb" becomes "a b".
    for (size_t i = 0; i < untagged.size();) {
        if (untagged[i] == '\r' || untagged[i] == '\n') {
            while (i < untagged.size() && (untagged[i] == '\r' || untagged[i] == '\n'))
                ++i;
            plain += ' ';
        } else {
            plain += untagged[i++];
        }
    }
    return PrintableText(Trim(plain));
}

std::string PrintableText(const std::string& text)
{
    std::string printable = text;
    for (char& c : printable) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are left alone, so UTF-8 letters survive.
        if (byte < 0x20 || byte == 0x7F)
            c = '?';
    }
    return printable;
}

} // namespace norva
