#pragma once

#include "ui/Colors.h"

#include <QSize>
#include <QString>
#include <QWidget>

namespace norva {

class TCanvas;

// The application's tooltip window. It wraps the hint text itself and shows
// the part of a line between a pair of markers ("[" "]", else "'" "'", else
// "(" ")") in a small box like a key cap, without the markers.
class TMlHintWindow : public QWidget {
    Q_OBJECT
public:
    explicit TMlHintWindow(QWidget* parent = nullptr);

    QString HintText() const { return text_; }
    // The hint as the window shows it, for a reader of the screen: the
    // markers around a key cap are not drawn, so they are left out.
    QString ShownText() const;
    // Sets the text and sizes the window for it, no wider than maxWidth.
    void ActivateHint(const QString& text, int maxWidth);
    QSize CalcHintSize(const QString& text, int maxWidth) const;

    // Three quarters of the tooltip background and one quarter of the button
    // face, worked out once per process.
    static TColor KeyCapColor();

    struct TMarkers {
        QChar Open;
        QChar Close;
    };
    // The first pair whose both characters occur in the text, else the apostrophes.
    static TMarkers ChooseMarkers(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintLines(TCanvas& canvas, const TMarkers& markers);

    QString text_;
};

// Makes TMlHintWindow show the tooltips of every widget of the application.
// Needs the QApplication; calling it again is harmless.
void InstallHintWindow();

} // namespace norva
