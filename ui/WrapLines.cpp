/*
 * Fills lines greedily: words are taken off the front of the text one at a time, and each is
 * measured together with the line built so far, then joined to it or moved to the next line. The
 * last line is added after the loop, so blank text gives an empty list.
 */
#include "ui/WrapLines.h"

#include "ui/MarkupText.h"

namespace norva {

namespace {

bool IsBlank(QChar c)
{
    return c.unicode() <= 32;
}

QString Trimmed(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlank(text.at(first)))
        ++first;
    while (last > first && IsBlank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

// Takes the next word off the front of text: leading blanks go, then
// characters up to a space or CR (which stay for the next round); LFs are dropped.
QString TakeWord(QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && IsBlank(text.at(i)))
        ++i;
    QString word;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u' ' || c == u'\r')
            break;
        if (c != u'\n')
            word += c;
    }
    text.remove(0, i);
    return word;
}

int MeasuredRight(TCanvas& canvas, const QString& text, const TMarginParams* params, int maxWidth)
{
    TRect r{0, 0, maxWidth, 0};
    DrawPlainTextEx(canvas, text, r, params, DT_CALCRECT | DT_SINGLELINE);
    return r.Right;
}

} // namespace

QStringList WrapLines(TCanvas& canvas, const QString& text, const TMarginParams* params, int maxWidth)
{
    QStringList lines;
    QString rest = text;
    QString current;
    // A non-blank character left in rest means that TakeWord returns a non-empty word and shortens
    // rest, so the loop ends.
    while (!Trimmed(rest).isEmpty()) {
        QString word = TakeWord(rest);
        if (!current.isEmpty())
            word.prepend(u' ');
        const int right = MeasuredRight(canvas, current + word, current.isEmpty() ? params : nullptr, maxWidth);
        if (right > maxWidth && !current.isEmpty()) {
            lines << current;
            // The word still carries the space put before it above, which a new line must not
            // start with. In a fixed-width font with room for five characters, "ab cd ef" gives
            // "ab cd" and "ef".
            current = word.mid(1);
        } else {
            current += word;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

} // namespace norva
