#pragma once

#include "ui/Canvas.h"
#include "ui/Colors.h"

#include <QObject>

#include <cstdint>

namespace norva {

enum TFrameLine : std::uint8_t { flLeft = 1, flTop = 2, flRight = 4, flBottom = 8 };
using TFrameLines = std::uint8_t;
enum TFrameKind : std::uint8_t { fkBox, fkShadow };

// Up to four straight lines along the inside of a control's bounds, plain or
// as a soft drop shadow. The owner listens to changed() (only the look
// changed: colour, kind, style) and layoutChanged() (the client area changed:
// lines, width). Setting a value it already has emits nothing.
class TPanelFrame : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 16;

    explicit TPanelFrame(QObject* owner = nullptr);

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TFrameKind Kind() const { return kind_; }
    void SetKind(TFrameKind kind);
    TFrameLines Lines() const { return lines_; }
    void SetLines(TFrameLines lines);
    // Lines wider than one pixel are solid, clear or inside-frame only.
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle style);
    // Clamped to 0 ... kMaxWidth.
    int Width() const { return width_; }
    void SetWidth(int width);

    // Copies the five values through the setters; null restores the defaults.
    void Assign(const TPanelFrame* source);

    // r less the width on each side that carries a line.
    TRect InnerRect(const TRect& r) const;
    // Paints the frame along the inside of r; background shows through the
    // gaps of dashed lines and stands in for clNone.
    void Paint(const TRect& r, TCanvas& canvas, TColor background) const;

signals:
    void changed();
    void layoutChanged();

private:
    TColor color_ = clWindowText;
    TFrameKind kind_ = fkBox;
    TFrameLines lines_ = 0;
    TPenStyle style_ = psSolid;
    int width_ = 1;

    void PaintShadowRing(TCanvas& canvas, const TRect& q, int ring, TColor background, bool fillBlank) const;
};

} // namespace norva
