/*
 * Checks tag parsing and line layout with made-up character widths, so that breaks, widths and
 * positions can be worked out by hand. ParseTagAt reads a single tag; LayoutMarkup turns text,
 * whole or in pieces, into lines of entries that carry font and brush state; PlaceLine then says
 * where a line starts, how many characters are drawn and whether an ellipsis follows. An entry
 * with Char 0 is a state carrier: it takes no room and isn't drawn. The helpers flatten a layout
 * into strings, widths or drawn characters for comparison.
 */
#include "ui/MarkupLayout.h"
#include "ui/MarkupTags.h"
#include "ui/MarkupText.h"

#include <QStringList>
#include <QTest>

using namespace norva;

namespace {

// Fixed widths so that the layout rules can be checked to the pixel: every
// character is 10 wide, "i" 5 and "W" 15; bold adds 2.
class TFixedMeasurer final : public TMarkupMeasurer {
public:
    // Among the styles only bold changes a width, so "<b>a</b>b" measures 12 + 10 = 22. A test
    // that uses italic or underline can count with the plain widths.
    int CharWidth(char32_t c, TFontStyles style) override
    {
        const int base = c == U'i' ? 5 : c == U'W' ? 15 : 10;
        return base + ((style & fsBold) ? 2 : 0);
    }
    int LineHeight() override { return 16; }
    // Less than one ordinary character, so an ellipsis costs a full line of 10-wide characters
    // exactly one of them.
    int EllipsisWidth() override { return 9; }
};

// With both margins zero the layout gets a null pointer instead of a block of zeros, so most tests
// run without margins. The returned layout is read after the measurer and the character codes are
// gone.
TMarkupLayout Layout(const QString& text, TRect rect, unsigned flags, int left = 0, int right = 0)
{
    TFixedMeasurer measurer;
    const TMarginParams params{20, 0, left, right, 0};
    const std::u32string codes = text.toStdU32String();
    return LayoutMarkup(codes, rect, left || right ? &params : nullptr, flags, TMarkupStart{clBlack, 0, bsClear, clWhite},
                        measurer);
}

// A line as text, with "^" for a state carrier.
QStringList LinesOf(const TMarkupLayout& layout)
{
    QStringList lines;
    for (const TLineInfo& line : layout.Lines) {
        QString s;
        // Char holds a whole code point, hence the conversion from UCS-4. The texts in these tests
        // contain no "^" of their own, so it can stand for a carrier.
        for (const TCharInfo& e : line.Chars) s += e.Char == 0 ? QStringLiteral("^") : QString::fromUcs4(&e.Char, 1);
        lines << s;
    }
    return lines;
}

QList<int> WidthsOf(const TMarkupLayout& layout)
{
    QList<int> widths;
    for (const TLineInfo& line : layout.Lines) widths << line.Width;
    return widths;
}

// The layout of a text with literal pieces, as the renderer reads it.
TMarkupLayout LayoutPieces(const TMarkup& text, TRect rect, unsigned flags)
{
    // All strings are converted before the first run is made. A run may refer to its string, and
    // adding to this vector later could move it.
    std::vector<std::u32string> codes;
    for (const TMarkup::TPiece& piece : text.Pieces())
        codes.push_back(QString::fromStdString(piece.Text).toStdU32String());
    std::vector<TTextRun> runs;
    for (std::size_t k = 0; k < codes.size(); ++k)
        runs.push_back({codes[k], text.Pieces()[k].Literal});
    TFixedMeasurer measurer;
    return LayoutMarkup(runs, rect, nullptr, flags, TMarkupStart{clBlack, 0, bsClear, clWhite}, measurer);
}

// The drawn characters of every line with the font state each is drawn in.
std::vector<TCharInfo> DrawnChars(const TMarkupLayout& layout)
{
    // Leaves the carriers out and joins the lines, so index k is the k-th visible character of the
    // whole text.
    std::vector<TCharInfo> chars;
    for (const TLineInfo& line : layout.Lines)
        for (const TCharInfo& e : line.Chars)
            if (e.Char != 0) chars.push_back(e);
    return chars;
}

} // namespace

// Lets Qt Test keep a TColor in a data column and fetch it back.
Q_DECLARE_METATYPE(TColor)

class MarkupLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // The length covers the whole tag with both angle brackets and nothing after it: "<b>x" gives
    // 3. Rows with action -1 must not parse, so their length and value are never compared.
    void tags_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("action");  // -1: ordinary text
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("value");  // style, colour or effect
        QTest::newRow("bold") << "<b>x" << int(TMarkupTag::AddStyle) << 3 << int(fsBold);
        QTest::newRow("bold at the end") << "<b>" << int(TMarkupTag::AddStyle) << 3 << int(fsBold);
        QTest::newRow("closing italic") << "</i>" << int(TMarkupTag::RemoveStyle) << 4 << int(fsItalic);
        QTest::newRow("underline") << "<u>" << int(TMarkupTag::AddStyle) << 3 << int(fsUnderline);
        QTest::newRow("strike-out") << "<s>" << int(TMarkupTag::AddStyle) << 3 << int(fsStrikeOut);
        QTest::newRow("closing strike-out") << "</s>" << int(TMarkupTag::RemoveStyle) << 4 << int(fsStrikeOut);
        QTest::newRow("sunken") << "<sunken>" << int(TMarkupTag::SetEffect) << 8 << int(meSunken);
        // Closing an effect is the same action as opening one, with meNone as its value. It
        // doesn't say which effect it ends, so either closing tag ends either effect.
        QTest::newRow("closing sunken") << "</sunken>" << int(TMarkupTag::SetEffect) << 9 << int(meNone);
        QTest::newRow("raised") << "<raised>" << int(TMarkupTag::SetEffect) << 8 << int(meRaised);
        QTest::newRow("closing raised") << "</raised>" << int(TMarkupTag::SetEffect) << 9 << int(meNone);
        QTest::newRow("colour name") << "<color=clNavy>" << int(TMarkupTag::SetColor) << 14 << int(clNavy);
        // The part after "cl" may be in any case, but the prefix itself may not: the row with
        // "CLNavy" further down is ordinary text.
        QTest::newRow("name in mixed case") << "<color=clnAVY>" << int(TMarkupTag::SetColor) << 14 << int(clNavy);
        // Red is in the lowest byte of a colour, so $0000FF is clRed. The decimal 255 in the next
        // row is the same number.
        QTest::newRow("hex value") << "<color=$0000FF>" << int(TMarkupTag::SetColor) << 15 << int(clRed);
        QTest::newRow("decimal value") << "<color=255>" << int(TMarkupTag::SetColor) << 11 << 255;
        QTest::newRow("system colour") << "<color=clGrayText>" << int(TMarkupTag::SetColor) << 18 << int(clGrayText);
        QTest::newRow("closing colour") << "</color>" << int(TMarkupTag::ResetColor) << 8 << 0;
        // Without a value the highlight takes the tooltip background, clInfoBk. An equals sign
        // with nothing behind it doesn't fall back to that but makes the tag plain text.
        QTest::newRow("highlight") << "<highlight>" << int(TMarkupTag::SetHighlight) << 11 << int(clInfoBk);
        QTest::newRow("highlight value") << "<highlight=clRed>" << int(TMarkupTag::SetHighlight) << 17 << int(clRed);
        QTest::newRow("closing highlight") << "</highlight>" << int(TMarkupTag::ClearHighlight) << 12 << 0;
        QTest::newRow("lone <") << "<" << -1 << 0 << 0;
        QTest::newRow("< and a letter") << "<b" << -1 << 0 << 0;
        QTest::newRow("upper case") << "<B>" << -1 << 0 << 0;
        QTest::newRow("unknown") << "<x>" << -1 << 0 << 0;
        QTest::newRow("empty colour") << "<color=>x" << -1 << 0 << 0;
        QTest::newRow("unknown name") << "<color=clOrange>" << -1 << 0 << 0;
        QTest::newRow("prefix in capitals") << "<color=CLNavy>" << -1 << 0 << 0;
        QTest::newRow("bad number") << "<color=12z>" << -1 << 0 << 0;
        QTest::newRow("unclosed colour") << "<color=clRed" << -1 << 0 << 0;
        QTest::newRow("empty highlight") << "<highlight=>" << -1 << 0 << 0;
        // The name must be followed by "=" or ">", so a longer word that merely starts with it is
        // no tag.
        QTest::newRow("highlight suffix") << "<highlights>" << -1 << 0 << 0;
        QTest::newRow("unclosed highlight") << "<highlight" << -1 << 0 << 0;
    }
    void tags()
    {
        QFETCH(QString, text);
        QFETCH(int, action);
        QFETCH(int, length);
        QFETCH(int, value);
        const std::u32string codes = text.toStdU32String();
        const auto tag = ParseTagAt(codes, 0);
        QCOMPARE(tag.has_value(), action >= 0);
        // Rows of ordinary text end here, since there is no tag to look into.
        if (!tag) return;
        QCOMPARE(int(tag->Action), action);
        QCOMPARE(int(tag->Length), length);
        // A tag fills the field that belongs to its action, so only that one is compared. Closing
        // a colour or a highlight carries no value, which is what the default branch is for.
        switch (tag->Action) {
        case TMarkupTag::AddStyle:
        case TMarkupTag::RemoveStyle: QCOMPARE(int(tag->Style), value); break;
        case TMarkupTag::SetColor:
        case TMarkupTag::SetHighlight: QCOMPARE(tag->Color, value); break;
        case TMarkupTag::SetEffect: QCOMPARE(int(tag->Effect), value); break;
        default: break;
        }
    }

    // Widths are sums of the visible characters: 10 each here, 12 in bold. A line that starts
    // because of wrapping begins with a carrier, shown as "^"; a line after an explicit break does
    // not.
    void lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<int>>("widths");
        const int wb = DT_WORDBREAK;
        QTest::newRow("fits") << "abc" << 100 << wb << QStringList{"abc"} << QList<int>{30};
        // The text needs 70 of 60. The break comes after the space, which stays on the first line
        // and counts there: 40, then 30.
        QTest::newRow("breaks after the space") << "aaa bbb" << 60 << wb << QStringList{"aaa ", "^bbb"}
                                                << QList<int>{40, 30};
        // "a-b c-" would fit with 60, but the line ends at the space before it. A blank is the
        // better class of break and beats a hyphen that comes later.
        QTest::newRow("space before a later hyphen") << "a-b c-dd" << 70 << wb << QStringList{"a-b ", "^c-dd"}
                                                     << QList<int>{40, 40};
        // The semicolon ranks with the blank: "ab;c-" fits exactly in 50, yet the break is at the
        // semicolon.
        QTest::newRow("semicolon is class 1") << "ab;c-de" << 50 << wb << QStringList{"ab;", "^c-de"}
                                              << QList<int>{30, 40};
        // The hyphen is used because the line has no better break character.
        QTest::newRow("hyphen without blanks") << "ab-cdef" << 50 << wb << QStringList{"ab-", "^cdef"}
                                               << QList<int>{30, 40};
        // Within one class the last candidate that fits wins: the dot at 60, not the comma at 30.
        QTest::newRow("comma and dot") << "ab,cd.efg" << 60 << wb << QStringList{"ab,cd.", "^efg"}
                                       << QList<int>{60, 30};
        QTest::newRow("slash, plus and colon") << "a+b:cd/efg" << 70 << wb << QStringList{"a+b:cd/", "^efg"}
                                               << QList<int>{70, 30};
        // A word without a break character is not split; the line simply becomes wider than the
        // rectangle. Cutting it down is left to PlaceLine.
        QTest::newRow("no break character") << "abcdefgh" << 50 << wb << QStringList{"abcdefgh"} << QList<int>{80};
        // The five letters fill the 50 exactly. The space no longer fits and is dropped, so it
        // counts on neither line.
        QTest::newRow("overflowing space is dropped") << "abcde fg" << 50 << wb << QStringList{"abcde", "^fg"}
                                                      << QList<int>{50, 20};
        QTest::newRow("overflowing blanks are all dropped") << "abcde \tfg" << 50 << wb
                                                            << QStringList{"abcde", "^fg"} << QList<int>{50, 20};
        // Only blanks may vanish at a break. The hyphen has to be drawn, so it moves to the next
        // line: 10 + 20 = 30.
        QTest::newRow("overflowing hyphen starts the line") << "abcde-fg" << 50 << wb << QStringList{"abcde", "^-fg"}
                                                            << QList<int>{50, 30};
        // Both wraps hit a space that begins at 50, so neither space appears, and the last line
        // holds what is left.
        QTest::newRow("several wraps") << "aa bb cc dd ee" << 50 << wb
                                       << QStringList{"aa bb", "^cc dd", "^ee"} << QList<int>{50, 50, 20};
        QTest::newRow("leading space of the text stays") << " abc" << 100 << wb << QStringList{" abc"}
                                                         << QList<int>{40};
        QTest::newRow("CR LF is one break") << "ab\r\ncd" << 100 << wb << QStringList{"ab", "cd"}
                                            << QList<int>{20, 20};
        QTest::newRow("lone CR breaks") << "ab\rcd" << 100 << wb << QStringList{"ab", "cd"} << QList<int>{20, 20};
        // Just CR, alone or with an LF after it, breaks a line. A lone LF is laid out like a
        // letter and adds 10, giving 50 for five characters.
        QTest::newRow("lone LF is a character") << "ab\ncd" << 100 << wb << QStringList{"ab\ncd"} << QList<int>{50};
        // The order matters: the LF is taken as a character first, then the CR breaks, so this is
        // not one break as CR LF is.
        QTest::newRow("LF CR is a character and a break") << "ab\n\rcd" << 100 << wb << QStringList{"ab\n", "cd"}
                                                          << QList<int>{30, 20};
        QTest::newRow("empty lines") << "a\r\n\r\nb" << 100 << wb << QStringList{"a", "", "b"}
                                     << QList<int>{10, 0, 10};
        QTest::newRow("trailing break opens a line") << "ab\r\n" << 100 << wb << QStringList{"ab", ""}
                                                     << QList<int>{20, 0};
        // Without DT_WORDBREAK neither the width nor a CR ends a line, so everything stays on one
        // line.
        QTest::newRow("no wrapping without the flag") << "aaa bbb" << 30 << 0 << QStringList{"aaa bbb"}
                                                      << QList<int>{70};
        QTest::newRow("CR and LF are characters without the flag")
            << "ab\r\ncd" << 100 << 0 << QStringList{"ab\r\ncd"} << QList<int>{60};
        QTest::newRow("tags take no room") << "<b>a</b>b" << 100 << wb << QStringList{"ab"} << QList<int>{22};
        // Bold is switched on with no character left on the line to show it, so a carrier is added
        // before the break. The b on the next line is bold and 12 wide.
        QTest::newRow("tag before CR leaves a carrier") << "a<b>\rb" << 100 << wb << QStringList{"a^", "b"}
                                                        << QList<int>{10, 12};
        QTest::newRow("malformed tags are text") << "<color=>" << 100 << wb << QStringList{"<color=>"}
                                                 << QList<int>{80};
        // No carrier here: nothing follows that could need the new state.
        QTest::newRow("tag at the very end") << "ab<b>" << 100 << wb << QStringList{"ab"} << QList<int>{20};
    }
    void lines()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, flags);
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, widths);
        const TMarkupLayout layout = Layout(text, {0, 0, width, 500}, flags);
        QCOMPARE(LinesOf(layout), lines);
        QCOMPARE(WidthsOf(layout), widths);
        // Empty lines count at full height too.
        QCOMPARE(layout.TotalHeight, 16 * int(lines.size()));
    }

    void stateOfTheEntries()
    {
        // Two openings and one closing: the text after </b> is normal.
        TMarkupLayout layout = Layout("<b><b>a</b>b", {0, 0, 100, 100}, DT_WORDBREAK);
        QCOMPARE(layout.Lines[0].Chars[0].FontStyle, TFontStyles(fsBold));
        QVERIFY(layout.Lines[0].Chars[0].FontChanged);
        // FontStyle is a set of flags and not a count of open tags, so one closing tag is enough
        // to clear bold.
        QCOMPARE(layout.Lines[0].Chars[1].FontStyle, TFontStyles(0));
        QVERIFY(layout.Lines[0].Chars[1].FontChanged);

        // </color> goes back to the starting colour, not to the one before.
        layout = Layout("<color=clRed>a<color=clNavy>b</color>c", {0, 0, 100, 100}, 0);
        QCOMPARE(layout.Lines[0].Chars[0].FontColor, clRed);
        QCOMPARE(layout.Lines[0].Chars[1].FontColor, clNavy);
        QCOMPARE(layout.Lines[0].Chars[2].FontColor, clBlack);

        // A highlight carries over a wrapped break through the carrier.
        layout = Layout("<highlight>aaa bbb", {0, 0, 60, 100}, DT_WORDBREAK);
        const TCharInfo& carrier = layout.Lines[1].Chars[0];
        QCOMPARE(carrier.Char, char32_t(0));
        QVERIFY(carrier.BrushChanged && carrier.FontChanged);
        QCOMPARE(carrier.BrushStyle, bsSolid);
        QCOMPARE(carrier.BrushColor, clInfoBk);
        // The carrier has already announced the brush, so the letter after it must not do so
        // again.
        QVERIFY(!layout.Lines[1].Chars[1].BrushChanged);

        // </highlight> clears the style only; the effect closes by either tag.
        layout = Layout("<highlight=clRed>a</highlight>b<raised>c</sunken>d", {0, 0, 100, 100}, 0);
        QCOMPARE(layout.Lines[0].Chars[1].BrushStyle, bsClear);
        QVERIFY(layout.Lines[0].Chars[1].BrushChanged);
        QCOMPARE(layout.Lines[0].Chars[2].Effect, meRaised);
        QCOMPARE(layout.Lines[0].Chars[3].Effect, meNone);
        // An effect is neither font nor brush, so starting one sets neither change flag.
        QVERIFY(!layout.Lines[0].Chars[2].FontChanged && !layout.Lines[0].Chars[2].BrushChanged);

        // A blank dropped at the start of a wrapped line hands its state change on.
        layout = Layout("aaaaa<b> b", {0, 0, 50, 100}, DT_WORDBREAK);
        // The five letters fill the width, and the bold space that overflows is dropped. Had its
        // change of style gone with it, the b would have lost its bold.
        QCOMPARE(LinesOf(layout), (QStringList{"aaaaa", "^b"}));
        QCOMPARE(layout.Lines[1].Chars[0].FontStyle, TFontStyles(fsBold));
        QCOMPARE(layout.Lines[1].Chars[1].FontStyle, TFontStyles(fsBold));
    }

    void editControlKeepsWholeLines_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("kept");
        // Three lines of 16 need 48. At 47 the third would be cut and is left out whole, while the
        // first line stays even in a height of 5.
        QTest::newRow("all fit") << 48 << int(DT_WORDBREAK | DT_EDITCONTROL) << 3;
        QTest::newRow("third would be cut") << 47 << int(DT_WORDBREAK | DT_EDITCONTROL) << 2;
        QTest::newRow("first stays when too high") << 5 << int(DT_WORDBREAK | DT_EDITCONTROL) << 1;
        QTest::newRow("without the flag all stay") << 5 << int(DT_WORDBREAK) << 3;
    }
    void editControlKeepsWholeLines()
    {
        QFETCH(int, height);
        QFETCH(int, flags);
        QFETCH(int, kept);
        const TMarkupLayout layout = Layout("a\r\nbbbbb\r\nc", {0, 0, 100, height}, flags);
        QCOMPARE(int(layout.Lines.size()), kept);
        QCOMPARE(layout.TotalHeight, 16 * kept);
        // The width is taken from the kept lines alone: the second one, "bbbbb", brings 50, and
        // without it the first has just 10.
        QCOMPARE(layout.MaxWidth, kept >= 2 ? 50 : 10);
    }

    void blockPlacement_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<TRect>("rect");
        QTest::addColumn<QList<int>>("lineX");
        // Lines of 70 and 55 pixels in (10, 20, 110, 120).
        QTest::newRow("left, top") << 0 << TRect{10, 20, 80, 52} << QList<int>{10, 10};
        // The block moves to the right edge, 110 - 70 = 40. The shorter line is set flush within
        // it, 110 - 55 = 55.
        QTest::newRow("right") << int(DT_RIGHT) << TRect{40, 20, 110, 52} << QList<int>{40, 55};
        // The block shrinks by 15 on each side; the narrower line is 15 short
        // of the block and starts 8 pixels in.
        QTest::newRow("centre") << int(DT_CENTER) << TRect{25, 20, 95, 52} << QList<int>{25, 33};
        // Two lines make 32, so the block starts at 120 - 32 = 88.
        QTest::newRow("bottom") << int(DT_BOTTOM) << TRect{10, 88, 80, 120} << QList<int>{10, 10};
        // Of the 100 pixels of height 68 are spare. Half of them, 34, goes above the block: 20 +
        // 34 = 54.
        QTest::newRow("vertical centre") << int(DT_VCENTER) << TRect{10, 54, 80, 86} << QList<int>{10, 10};
        QTest::newRow("right wins over centre") << int(DT_RIGHT | DT_CENTER) << TRect{40, 20, 110, 52}
                                                << QList<int>{40, 55};
    }
    void blockPlacement()
    {
        QFETCH(int, flags);
        QFETCH(TRect, rect);
        QFETCH(QList<int>, lineX);
        // DT_WORDBREAK is added for the layout only, so that the CR splits the text. PlaceLine
        // gets just the alignment flags of the row.
        const TMarkupLayout layout = Layout("aaaaaaa\r\naaaaai", {10, 20, 110, 120}, flags | DT_WORDBREAK);
        QCOMPARE(layout.Rect, rect);
        QCOMPARE(layout.TotalHeight, 32);
        QList<int> xs;
        for (std::size_t k = 0; k < layout.Lines.size(); ++k) xs << PlaceLine(layout, k, nullptr, flags).X;
        QCOMPARE(xs, lineX);
        // A line's vertical position is counted from the top of the placed block, not from that of
        // the rectangle passed in.
        QCOMPARE(PlaceLine(layout, 1, nullptr, flags).Y, rect.Top + 16);
    }

    void blockWiderThanTheRectangleGrowsToTheRight()
    {
        // 75 pixels in 50: the difference 25 is rounded up to 26 and split.
        const TMarkupLayout layout = Layout("aaaaaaai", {0, 0, 50, 16}, DT_CENTER);
        // From -13 to 63 is 76, one pixel more than the line itself needs.
        QCOMPARE(layout.Rect, (TRect{-13, 0, 63, 16}));
    }

    void marginsWidenEveryLine()
    {
        const TMarkupLayout layout = Layout("abc\r\nd", {10, 0, 200, 100}, DT_WORDBREAK, 2, 1);
        // The margins 2 and 1 are added to each line: 30 + 3 and 10 + 3.
        QCOMPARE(WidthsOf(layout), (QList<int>{33, 13}));
        QCOMPARE(layout.Rect.Right, 43);
        // PlaceLine takes the margins separately, so they must be the ones the layout was made
        // with. The text then starts at 10 + 2 = 12.
        const TMarginParams params{20, 0, 2, 1, 0};
        QCOMPARE(PlaceLine(layout, 0, &params, 0).X, 12);
        // Wrapping counts the margins as well: the space overflows 3 + 30 in 40.
        QCOMPARE(LinesOf(Layout("abc d", {0, 0, 40, 100}, DT_WORDBREAK, 2, 1)), (QStringList{"abc", "^d"}));
    }

    void clippingAndEllipsis_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QList<int>>("drawn");
        QTest::addColumn<QList<bool>>("ellipsis");
        const int wb = DT_WORDBREAK;
        // 50 pixels wide: five characters fit, four with room for "..." (9).
        QTest::newRow("long word clipped") << "abcdefgh" << wb << QList<int>{5} << QList<bool>{false};
        // The ellipsis takes 9 of the 50, and the 41 left hold four characters.
        QTest::newRow("ellipsis") << "abcdefgh" << int(DT_END_ELLIPSIS) << QList<int>{4} << QList<bool>{true};
        // Five characters fill the 50 exactly, and an exact fit still counts as fitting.
        QTest::newRow("fitting line has none") << "abcde" << int(DT_END_ELLIPSIS) << QList<int>{5}
                                               << QList<bool>{false};
        // The first line is just as long but is clipped to five characters without an ellipsis.
        QTest::newRow("only the last line") << "abcdefgh\r\nabcdefgh" << int(DT_WORDBREAK | DT_END_ELLIPSIS)
                                            << QList<int>{5, 4} << QList<bool>{false, true};
        // The height of 40 has room for two lines of 16. The second thus becomes the last line and
        // gets the ellipsis, although the text goes on.
        QTest::newRow("last kept line") << "abcdefgh\r\nabcdefgh\r\nab"
                                        << int(DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS) << QList<int>{5, 4}
                                        << QList<bool>{false, true};
        // DT_WORDBREAK is missing, so the CR is one of the eight characters on a single line of 80
        // and one of the four that are drawn.
        QTest::newRow("CR drawn as a character") << "ab\rcdefg" << int(DT_END_ELLIPSIS) << QList<int>{4}
                                                 << QList<bool>{true};
    }
    void clippingAndEllipsis()
    {
        QFETCH(QString, text);
        QFETCH(int, flags);
        QFETCH(QList<int>, drawn);
        QFETCH(QList<bool>, ellipsis);
        const TMarkupLayout layout = Layout(text, {0, 0, 50, 40}, flags);
        QCOMPARE(int(layout.Lines.size()), int(drawn.size()));
        for (std::size_t k = 0; k < layout.Lines.size(); ++k) {
            const TLinePlacement place = PlaceLine(layout, k, nullptr, flags);
            QCOMPARE(int(place.Drawn), drawn[int(k)]);
            QCOMPARE(place.Ellipsis, ellipsis[int(k)]);
        }
    }

    void emptyTextLeavesTheRectangle()
    {
        const TMarkupLayout layout = Layout("", {5, 6, 7, 8}, DT_CENTER | DT_VCENTER);
        // Empty text gives no line at all, not one empty line, and the rectangle comes back
        // unshifted despite the centring flags.
        QVERIFY(layout.Lines.empty());
        QCOMPARE(layout.TotalHeight, 0);
        QCOMPARE(layout.Rect, (TRect{5, 6, 7, 8}));
    }

    // Outside text in the wizard's messages: a path, a user's name, a program
    // name from the package or an entry name from a pack is drawn as the
    // characters it is, in the state the template around it set, and the
    // template's tags after it still work.
    void literalPiecesAreDrawnAsTheyAre_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("drawn");
        QTest::addColumn<int>("argumentStyle");
        QTest::addColumn<TColor>("argumentColor");
        QTest::addColumn<TColor>("lastColor");  // of the text's last character

        QTest::newRow("path with bold tags in the not-empty-folder statement")
            << "каталог (<color=clGrayText>«%s»</color>) не пустой" << "/srv/<b>x</b>"
            << "каталог («/srv/<b>x</b>») не пустой" << 0 << clGrayText << clBlack;
        // The argument takes its bold from the template, while the colour tag inside it is only
        // text and leaves the colour black.
        QTest::newRow("user name with a colour tag")
            << "Пользователь <b>%s</b>." << "<color=clRed>Иван</color>" << "Пользователь <color=clRed>Иван</color>."
            << int(fsBold) << clBlack << clBlack;
        QTest::newRow("program name with bold tags")
            << "«<color=clNavy>%s</color>» версии" << "<b>Зет</b>" << "«<b>Зет</b>» версии" << 0 << clNavy << clBlack;
        // The last character is maroon, which shows that the template's own colour tag after the
        // argument is still obeyed.
        QTest::newRow("program name with a colour tag")
            << "Установка «%s» <color=clMaroon>проведена</color>" << "<color=clLime>Зет"
            << "Установка «<color=clLime>Зет» проведена" << 0 << clBlack << clMaroon;
        QTest::newRow("an entity stays as it is")
            << "Извлекаю %s" << "&lt;b&gt;.txt" << "Извлекаю &lt;b&gt;.txt" << 0 << clBlack << clBlack;
        QTest::newRow("a closing tag in it does not end the template's state")
            << "<u>%s</u>!" << "a</u>b" << "a</u>b!" << int(fsUnderline) << clBlack << clBlack;
        // Joined together, the two parts would read as a complete colour tag. A tag must therefore
        // lie within a single piece to count.
        QTest::newRow("a tag cut between template and argument is no tag")
            << "<colo%s" << "r=clRed>x" << "<color=clRed>x" << 0 << clBlack << clBlack;
    }

    void literalPiecesAreDrawnAsTheyAre()
    {
        QFETCH(QString, format);
        QFETCH(QString, argument);
        QFETCH(QString, drawn);
        QFETCH(int, argumentStyle);
        QFETCH(TColor, argumentColor);
        QFETCH(TColor, lastColor);
        const TMarkup text = TMarkup::Format(format.toStdString(), {argument.toStdString()});
        // The rectangle is wide enough that nothing wraps, so no blank is dropped and the drawn
        // characters can be compared with the full text.
        const std::vector<TCharInfo> chars = DrawnChars(LayoutPieces(text, {0, 0, 10000, 100}, DT_WORDBREAK));
        QString laidOut;
        for (const TCharInfo& e : chars) laidOut += QString::fromUcs4(&e.Char, 1);
        QCOMPARE(laidOut, drawn);
        // This position counts UTF-16 units but is used as an index of code points. The two agree
        // as long as the rows contain no surrogate pairs.
        const qsizetype at = drawn.indexOf(argument);
        QVERIFY(at >= 0);
        for (qsizetype k = at; k < at + argument.size(); ++k) {
            QCOMPARE(int(chars[std::size_t(k)].FontStyle), argumentStyle);
            QCOMPARE(chars[std::size_t(k)].FontColor, argumentColor);
        }
        QCOMPARE(chars.back().FontColor, lastColor);
        // A reader of the screen hears what is drawn.
        QCOMPARE(MarkupPlainText(text), drawn);
    }

    void stateSetAtTheEndOfAPieceMarksTheNextPiecesFirstCharacter()
    {
        const TMarkup text = TMarkup("a<b>") + TMarkup::Literal("c") + "\r<i>" + TMarkup::Literal("d");
        const TMarkupLayout layout = LayoutPieces(text, {0, 0, 1000, 100}, DT_WORDBREAK);
        // The second line has no carrier: the italic set after the break goes straight to d, the
        // first character that follows.
        QCOMPARE(LinesOf(layout), (QStringList{"ac", "d"}));
        QVERIFY(!layout.Lines[0].Chars[0].FontChanged);
        QVERIFY(layout.Lines[0].Chars[1].FontChanged);
        QCOMPARE(int(layout.Lines[0].Chars[1].FontStyle), int(fsBold));
        QVERIFY(layout.Lines[1].Chars[0].FontChanged);
        // The bold opened in the first piece is never closed, so it lasts across the literal piece
        // and the line break and adds to the italic.
        QCOMPARE(int(layout.Lines[1].Chars[0].FontStyle), int(fsBold | fsItalic));
        // A CR that ends one piece and an LF that starts the next are one break.
        QCOMPARE(LinesOf(LayoutPieces(TMarkup("a\r") + TMarkup::Literal("\nb"), {0, 0, 1000, 100}, DT_WORDBREAK)),
                 (QStringList{"a", "b"}));
        // In plain text each break becomes one "\n", whether it was CR LF split over two pieces or
        // a lone CR inside a literal one.
        QCOMPARE(MarkupPlainText(TMarkup("a\r") + TMarkup::Literal("\nb\rc")), QStringLiteral("a\nb\nc"));
    }

    void plainTextIgnoresTags()
    {
        TFixedMeasurer measurer;
        const std::u32string codes = U"<b>a";
        // The last argument turns tag reading off for the whole text, so the three characters of
        // "<b>" are laid out like any others.
        const TMarkupLayout layout = LayoutMarkup(codes, {0, 0, 100, 100}, nullptr, 0, {}, measurer, true);
        QCOMPARE(LinesOf(layout), QStringList{"<b>a"});
    }
};

// No application object is created, which works because the fake measurer needs no fonts and no
// window is opened.
QTEST_APPLESS_MAIN(MarkupLayoutTest)
#include "MarkupLayoutTest.moc"
