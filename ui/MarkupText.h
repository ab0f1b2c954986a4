#pragma once

#include "platform/Markup.h"
#include "ui/Canvas.h"
#include "ui/MarkupLayout.h"

#include <QFont>
#include <QString>

#include <functional>

namespace norva {

// Relief depth of <raised> and <sunken>; 0 would switch the effect off.
constexpr int MarkupEffectDepth = 16;

// Lays out and draws markup text in rect (only measures with DT_CALCRECT),
// in the manner of DrawText. Returns the height of the kept lines, 0 for an
// empty text; rect receives the block's bounding rectangle (unchanged for an
// empty text). params may be null (no margins). The canvas font colour and
// style and its brush are as they were on entry when it returns.
int DrawMarkupTextEx(TCanvas& canvas, const QString& text, TRect& rect, const TMarginParams* params,
                     unsigned flags);
// The same for a text with literal pieces, which are laid out as the
// characters they are while the state the markup set runs on through them.
int DrawMarkupTextEx(TCanvas& canvas, const TMarkup& text, TRect& rect, const TMarginParams* params,
                     unsigned flags);

// Assigns font (when given) to the canvas, then draws with DT_WORDBREAK when
// wordWrap is set and as one line otherwise, without margins.
int DrawMarkupText(TCanvas& canvas, const QFont* font, TColor fontColor, const TMarkup& text, unsigned flags,
                   bool wordWrap, TRect& rect);

// The same layout and drawing with tags read as ordinary text: the kit's
// stand-in for the system's plain text call.
int DrawPlainTextEx(TCanvas& canvas, const QString& text, TRect& rect, const TMarginParams* params, unsigned flags);

// Plain text on one line, centred vertically in a copy of rect.
int DrawSingleLineText(TCanvas& canvas, const QString& text, const TRect& rect, const TMarginParams* params,
                       unsigned flags);

// The shared margins of list items: left 2, right 1.
const TMarginParams& DefaultDrawTextParams();

// Rewrites the value of each <color=...> (resp. <highlight...>) tag through
// proc; a value proc leaves alone keeps its spelling. Used to fade or lighten
// the colours a text asks for.
using TColorTagProc = std::function<void(TColor& color)>;
QString ReplaceColorTags(const QString& text, const TColorTagProc& proc);
QString ReplaceHighlightTags(const QString& text, const TColorTagProc& proc);
// The same on the markup pieces; literal pieces hold no tags.
TMarkup ReplaceColorTags(const TMarkup& text, const TColorTagProc& proc);
TMarkup ReplaceHighlightTags(const TMarkup& text, const TColorTagProc& proc);

// What a reader of the screen hears of a text: the characters the renderer
// draws, without the tags; a CR LF and a lone CR become one "\n".
QString MarkupPlainText(const TMarkup& text);
QString MarkupPlainText(const QString& markup);

} // namespace norva
