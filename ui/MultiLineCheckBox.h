#pragma once

#include <QCheckBox>

namespace norva {

// A check box whose caption wraps over several lines inside the control when
// WordWrap is on; box and text block are centred vertically, and the whole
// control takes clicks.
class TMultiLineCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TMultiLineCheckBox(QWidget* parent = nullptr);
    explicit TMultiLineCheckBox(const QString& text, QWidget* parent = nullptr);

    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return wordWrap_; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    int TextFlags() const;
    QRect TextRect(const QRect& bounds) const;
    int IndicatorWidth() const;

    bool wordWrap_ = false;
};

} // namespace norva
