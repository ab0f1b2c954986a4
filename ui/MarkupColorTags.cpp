/*
 * Passes the colours written in color and highlight tags to a callback and writes back those it
 * changes. Both functions work on a copy and walk it from tag to tag; text whose colours the
 * callback leaves alone comes back unchanged, down to the spelling of its values.
 */
#include "ui/MarkupText.h"

namespace norva {

namespace {

// A tag value is read for rewriting within this many characters.
constexpr qsizetype kMaxValueSearch = 255;

// Names are tried before numbers; an empty result means the value is neither.
std::optional<TColor> ReadValue(const QString& value)
{
    if (auto named = ColorFromName(value)) return named;
    return ParseInteger(value);
}

// The position of the first ">" within kMaxValueSearch characters from from, or -1.
qsizetype FindClose(const QString& text, qsizetype from)
{
    const qsizetype close = text.indexOf(u'>', from);
    return close >= 0 && close - from < kMaxValueSearch ? close : -1;
}

} // namespace

QString ReplaceColorTags(const QString& text, const TColorTagProc& proc)
{
    static const QString open = QStringLiteral("<color=");
    QString result = text;
    qsizetype p = result.indexOf(open);
    while (p >= 0 && p + open.size() + 1 < result.size()) {
        const qsizetype from = p + open.size();
        const qsizetype close = FindClose(result, from);
        if (close < 0) break;
        const auto color = ReadValue(result.mid(from, close - from));
        // An unreadable value ends the whole pass, so later color tags stay as they are;
        // ReplaceHighlightTags skips such a tag and goes on.
        if (!color) break;
        TColor changed = *color;
        proc(changed);
        if (changed != *color) result.replace(from, close - from, ColorToString(changed));
        // Resumes just after the tag's opening, a position that stays valid however long the new
        // value is.
        p = result.indexOf(open, from);
    }
    return result;
}

QString ReplaceHighlightTags(const QString& text, const TColorTagProc& proc)
{
    static const QString open = QStringLiteral("<highlight");
    QString result = text;
    qsizetype p = result.indexOf(open);
    while (p >= 0 && p + open.size() + 1 < result.size()) {
        qsizetype from = p + open.size();
        const qsizetype close = FindClose(result, from);
        if (close < 0) break;
        const bool hasValue = close > from;
        std::optional<TColor> color;
        // A bare tag stands for the tooltip background colour; if the callback changes it, the
        // value is inserted together with its "=".
        if (!hasValue) {
            color = clInfoBk;
        } else if (result[from] == u'=') {
            // Steps past "=" so that the replacement below touches the value alone.
            ++from;
            color = ReadValue(result.mid(from, close - from));
        }
        if (color) {
            TColor changed = *color;
            proc(changed);
            if (changed != *color) {
                if (hasValue)
                    result.replace(from, close - from, ColorToString(changed));
                else
                    result.insert(from, u'=' + ColorToString(changed));
            }
        }
        p = result.indexOf(open, from);
    }
    return result;
}

} // namespace norva
