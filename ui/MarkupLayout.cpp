/*
 * Turns tagged text into measured lines and works out where they go. The builder reads runs
 * character by character, keeps the state set by tags, stores it with each entry and wraps lines
 * that grow too wide. LayoutMarkup then drops lines that do not fit, if asked, and shrinks or
 * moves the block's rectangle by the alignment flags. PlaceLine is called afterwards for one line
 * at a time, and needs the same flags and margins that the layout was made with.
 */
#include "ui/MarkupLayout.h"

#include <algorithm>

namespace norva {

namespace {

constexpr char32_t kTab = 9, kLineFeed = 10, kReturn = 13;

// Break classes in the order they are tried: the line breaks after the last
// character of the first class the line holds.
bool InBreakClass(char32_t c, int cls)
{
    switch (cls) {
    case 1: return c == kTab || c == U' ' || c == U';';
    case 2: return c == U'-';
    case 3: return c == U',' || c == U'.';
    case 4: return c == U'+' || c == U'/' || c == U':';
    default: return false;
    }
}

// Half of a size difference when centring; a positive odd difference is
// rounded up first, so that centred text leans to the right.
int HalfDifference(int d)
{
    // 5 gives 3, while -5 gives -2, as division truncates towards zero. For text 61 wide in a
    // rectangle from 0 to 100, the block becomes 19..81 and PlaceLine puts the line at 20, leaving
    // 20 pixels on the left and 19 on the right.
    if (d > 0 && d % 2 != 0) ++d;
    return d / 2;
}

// Serves for one layout: Run fills the lines and TakeLines moves them out. Between construction
// and TakeLines there is at least one line, which Current() relies on.
class TLayoutBuilder {
public:
    TLayoutBuilder(const TRect& rect, int margins, unsigned flags, const TMarkupStart& start,
                   TMarkupMeasurer& measurer)
        : rect_(rect), margins_(margins), flags_(flags), start_(start), measurer_(measurer)
    {
        fontColor_ = start.FontColor;
        fontStyle_ = start.FontStyle;
        // Only the colour is taken over. The brush style begins clear whatever start says, because
        // DrawMarkupLayout paints the starting background itself and the entries record highlights
        // alone.
        brushColor_ = start.BrushColor;
        OpenLine();
    }

    void Run(std::span<const TTextRun> runs)
    {
        const bool wordBreak = flags_ & DT_WORDBREAK;
        // The state a tag run sets marks the next character, in whichever run it comes.
        bool fontMark = false, brushMark = false, tagRun = false;
        // Lives outside the loop over the runs, so a return ending one run and a line feed opening
        // the next still make one break.
        char32_t previous = 0;
        for (const TTextRun& run : runs) {
            const std::u32string_view text = run.Text;
            std::size_t i = 0;
            while (i < text.size()) {
                // Reads adjoining tags in one go, so that their combined state marks a single
                // following character. A tag at the end of a run leaves its marks set for the next
                // run.
                while (!run.Literal) {
                    const auto tag = ParseTagAt(text, i);
                    if (!tag) break;
                    Apply(*tag);
                    fontMark |= tag->ChangesFont();
                    brushMark |= tag->ChangesBrush();
                    tagRun = true;
                    i += tag->Length;
                    // A tag between a return and a line feed separates them, and the line feed is
                    // then added as a character.
                    previous = text[i - 1];
                }
                if (i >= text.size()) break;
                const char32_t c = text[i++];
                const bool afterReturn = previous == kReturn;
                previous = c;
                // With DT_WORDBREAK a return opens a line and a line feed right after it is
                // swallowed, so the pair counts once. A lone line feed is an ordinary character,
                // and without the flag so are both.
                if (wordBreak && c == kReturn) {
                    if (tagRun) Current().Chars.push_back(Carrier(State()));
                    OpenLine();
                } else if (!(wordBreak && c == kLineFeed && afterReturn)) {
                    AddChar(c, fontMark, brushMark, wordBreak);
                }
                fontMark = brushMark = tagRun = false;
            }
        }
    }

    std::vector<TLineInfo> TakeLines() { return std::move(lines_); }

private:
    const TRect rect_;
    const int margins_;
    const unsigned flags_;
    const TMarkupStart start_;
    TMarkupMeasurer& measurer_;
    std::vector<TLineInfo> lines_;
    TColor fontColor_;
    TFontStyles fontStyle_;
    TBrushStyle brushStyle_ = bsClear;
    TColor brushColor_;
    TMarkupEffect effect_ = meNone;

    TLineInfo& Current() { return lines_.back(); }
    void OpenLine() { lines_.push_back({margins_, {}}); }

    void Apply(const TMarkupTag& tag)
    {
        switch (tag.Action) {
        case TMarkupTag::AddStyle: fontStyle_ |= tag.Style; break;
        case TMarkupTag::RemoveStyle: fontStyle_ &= static_cast<TFontStyles>(~tag.Style); break;
        case TMarkupTag::SetColor: fontColor_ = tag.Color; break;
        // Goes back to the starting colour, not to that of an enclosing tag, because no stack of
        // colours is kept.
        case TMarkupTag::ResetColor: fontColor_ = start_.FontColor; break;
        case TMarkupTag::SetHighlight:
            brushStyle_ = bsSolid;
            brushColor_ = tag.Color;
            break;
        case TMarkupTag::ClearHighlight: brushStyle_ = bsClear; break;
        case TMarkupTag::SetEffect: effect_ = tag.Effect; break;
        }
    }

    // The current state as an entry without character.
    TCharInfo State() const
    {
        TCharInfo info;
        info.FontColor = fontColor_;
        info.FontStyle = fontStyle_;
        info.BrushColor = brushColor_;
        info.BrushStyle = brushStyle_;
        info.Effect = effect_;
        return info;
    }

    // Both change flags are set because the drawing pass clears the brush at the start of every
    // line; without them a highlight would stop where the line wraps.
    static TCharInfo Carrier(const TCharInfo& from)
    {
        TCharInfo carrier = from;
        carrier.Char = 0;
        carrier.Width = 0;
        carrier.FontChanged = true;
        carrier.BrushChanged = true;
        return carrier;
    }

    void AddChar(char32_t c, bool fontMark, bool brushMark, bool wordBreak)
    {
        TCharInfo info = State();
        info.Char = c;
        info.FontChanged = fontMark;
        info.BrushChanged = brushMark;
        info.Width = measurer_.CharWidth(c, fontStyle_);
        // Widths include both margins. In a rectangle 100 wide, a line at 92 still takes a
        // character of 8, but one at 94 wraps first.
        if (wordBreak && Current().Width + info.Width > rect_.Width()) Wrap(info);

        // Fetched only now, since Wrap may have opened a new line.
        TLineInfo& line = Current();
        // A single entry without width is the carrier left by Wrap. A line opened by a return has
        // none, so its leading blanks are kept.
        if ((c == kTab || c == U' ') && line.Chars.size() == 1 && line.Chars.front().Width == 0) {
            // A blank at the start of a wrapped line is dropped; state changes
            // that came with it move to the line's carrier so they still apply.
            if (fontMark || brushMark) line.Chars.front() = Carrier(info);
            return;
        }
        line.Chars.push_back(info);
        line.Width += info.Width;
    }

    // Makes room for info, which AddChar appends afterwards. A lower class wins even if a higher
    // one occurs later in the line: when "one two-th" overflows, "two-th" moves down and the
    // hyphen is not considered. If no class matches, nothing is broken and the line grows past the
    // rectangle.
    void Wrap(const TCharInfo& info)
    {
        for (int cls = 1; cls <= 4; ++cls) {
            // The new character itself can be the break; it then starts the next line, where
            // AddChar drops it if it is a blank.
            if (InBreakClass(info.Char, cls)) {
                OpenLine();
                Current().Chars.push_back(Carrier(info));
                return;
            }
            std::vector<TCharInfo>& chars = Current().Chars;
            for (std::size_t j = chars.size(); j-- > 0;) {
                if (!InBreakClass(chars[j].Char, cls)) continue;
                std::vector<TCharInfo> moved(chars.begin() + static_cast<std::ptrdiff_t>(j) + 1, chars.end());
                chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(j) + 1, chars.end());
                int movedWidth = 0;
                for (const TCharInfo& m : moved) movedWidth += m.Width;
                Current().Width -= movedWidth;
                TLineInfo next{margins_ + movedWidth, {}};
                next.Chars.reserve(moved.size() + 1);
                // Nothing is moved when the break character ends the line, so the state then comes
                // from the character about to be added.
                next.Chars.push_back(Carrier(moved.empty() ? info : moved.front()));
                next.Chars.insert(next.Chars.end(), moved.begin(), moved.end());
                // The push can reallocate the lines and invalidate chars, so it comes after the
                // last use of that reference.
                lines_.push_back(std::move(next));
                return;
            }
        }
    }
};

} // namespace

TMarkupLayout LayoutMarkup(std::u32string_view text, const TRect& rect, const TMarginParams* params,
                           unsigned flags, const TMarkupStart& start, TMarkupMeasurer& measurer, bool plain)
{
    const TTextRun run{text, plain};
    return LayoutMarkup(std::span(&run, 1), rect, params, flags, start, measurer);
}

TMarkupLayout LayoutMarkup(std::span<const TTextRun> runs, const TRect& rect, const TMarginParams* params,
                           unsigned flags, const TMarkupStart& start, TMarkupMeasurer& measurer)
{
    TMarkupLayout layout;
    layout.Clip = rect;
    layout.Rect = rect;
    bool empty = true;
    for (const TTextRun& run : runs) empty = empty && run.Text.empty();
    // Without text the rectangle stays as passed in and the measurer is not called.
    if (empty) return layout;
    layout.LineHeight = measurer.LineHeight();
    layout.EllipsisWidth = measurer.EllipsisWidth();
    const int margins = params ? params->LeftMargin + params->RightMargin : 0;

    TLayoutBuilder builder(rect, margins, flags, start, measurer);
    builder.Run(runs);
    std::vector<TLineInfo> lines = builder.TakeLines();

    std::size_t kept = 0;
    for (; kept < lines.size(); ++kept) {
        // The first line is kept however low the rectangle is. With a height of 50 and lines of
        // 16, three lines take 48 and a fourth would need 64, so the loop ends there.
        if (kept > 0 && (flags & DT_EDITCONTROL) && rect.Height() < layout.TotalHeight + layout.LineHeight) break;
        layout.MaxWidth = std::max(layout.MaxWidth, lines[kept].Width);
        layout.TotalHeight += layout.LineHeight;
    }
    lines.resize(kept);
    layout.Lines = std::move(lines);

    TRect& r = layout.Rect;
    if (flags & DT_RIGHT) {
        r.Left = r.Right - layout.MaxWidth;
    } else if (flags & DT_CENTER) {
        // The difference is negative when the block is narrower than the rectangle, so both sides
        // move inwards; a wider block moves them outwards.
        const int d = HalfDifference(layout.MaxWidth - r.Width());
        r.Left -= d;
        r.Right += d;
    } else {
        r.Right = r.Left + layout.MaxWidth;
    }
    if (flags & DT_BOTTOM) {
        r.Top = r.Bottom - layout.TotalHeight;
    } else if (flags & DT_VCENTER) {
        const int d = HalfDifference(layout.TotalHeight - r.Height());
        r.Top -= d;
        r.Bottom += d;
    } else {
        r.Bottom = r.Top + layout.TotalHeight;
    }
    return layout;
}

TLinePlacement PlaceLine(const TMarkupLayout& layout, std::size_t k, const TMarginParams* params, unsigned flags)
{
    const TRect& rect = layout.Rect;
    const TRect clip = layout.Clip.Intersected(rect);
    const TLineInfo& line = layout.Lines[k];
    TLinePlacement place;
    place.Y = rect.Top + static_cast<int>(k) * layout.LineHeight;
    if (flags & DT_RIGHT)
        place.X = rect.Right - line.Width;
    else if (flags & DT_CENTER)
        place.X = rect.Left + (params ? params->LeftMargin : 0) + HalfDifference(rect.Width() - line.Width);
    else
        place.X = rect.Left + (params ? params->LeftMargin : 0);

    int x = place.X;
    while (place.Highlighted < line.Chars.size() && x + line.Chars[place.Highlighted].Width <= clip.Right)
        x += line.Chars[place.Highlighted++].Width;
    // The ellipsis shortens the characters but not the highlight cells. With the clip ending at
    // 100, an ellipsis 12 wide and 12 characters of 10 starting at 0, ten cells are highlighted,
    // but the limit of 88 lets only eight characters through.
    place.Ellipsis = (flags & DT_END_ELLIPSIS) && k + 1 == layout.Lines.size() && rect.Left + line.Width > clip.Right;
    const int limit = place.Ellipsis ? clip.Right - layout.EllipsisWidth : clip.Right;
    x = place.X;
    while (place.Drawn < line.Chars.size() && x + line.Chars[place.Drawn].Width <= limit)
        x += line.Chars[place.Drawn++].Width;
    return place;
}

} // namespace norva
