#pragma once

#include "ui/Colors.h"

#include <QWidget>
#include <vector>

namespace norva {

// A horizontal progress bar of separate blocks whose colours run from
// ColorBegin to ColorEnd; each block is darker in its lower half, Decoration
// adds a light top and a dark bottom edge, ShowPersent a percentage text at
// the right end.
class TNorvaProgressBar : public QWidget {
    Q_OBJECT
public:
    struct TBlock {
        TColor Color;
        int Left;   // first column
        int Right;  // column after the block; the last column of a block stays free
    };

    explicit TNorvaProgressBar(QWidget* parent = nullptr);

    // Percent 0 ... 100; anything outside reads back as 0.
    int Position() const { return position_; }
    void SetPosition(int position);
    TColor ColorBegin() const { return colorBegin_; }
    void SetColorBegin(TColor color);
    TColor ColorEnd() const { return colorEnd_; }
    void SetColorEnd(TColor color);
    // Blocks asked for, one more than are built. A bar too narrow for them
    // lowers this to a sixth of its usable width for good, once it is shown
    // at that width.
    int DetailFactor() const { return detailFactor_; }
    void SetDetailFactor(int factor);
    bool Decoration() const { return decoration_; }
    void SetDecoration(bool on);
    bool ShowPersent() const { return showPersent_; }
    void SetShowPersent(bool on);
    TColor Color() const { return color_; }
    void SetColor(TColor color);

    // The blocks as last built for the current width and colours; they are
    // built when the bar is shown and again on every change while it is.
    const std::vector<TBlock>& Blocks() const { return blocks_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildBlocks();
    void Rebuild();
    int PercentTextWidth() const;

    int position_ = 50;
    TColor colorBegin_ = clBlack;
    TColor colorEnd_ = clWhite;
    int detailFactor_ = 10;
    bool decoration_ = false;
    bool showPersent_ = false;
    TColor color_ = clBtnFace;
    std::vector<TBlock> blocks_;
};

} // namespace norva
