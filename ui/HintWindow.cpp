/*
 * Shows the application's tooltips in a window of its own. A filter on the application object
 * catches a tooltip event, then sets the text, sizes the window and places it near the pointer; a
 * timer, a key, the mouse or a deactivated window takes it down again. Measuring, painting and the
 * text for screen readers choose the markers by the same rule and split lines with the same
 * helpers, so a change to wrapping, insets or line spacing in one of them has to be matched in the
 * others.
 */
#include "ui/HintWindow.h"

#include "ui/Canvas.h"
#include "ui/MarkupText.h"
#include "ui/WrapLines.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace norva {

namespace {

// Hints wrap at this width; the text of one hint should stay readable at a glance.
constexpr int kHintMaxWidth = 400;
constexpr int kHintShowMs = 10000;
// Room left of and above the text.
constexpr int kInset = 2;

int TextWidth(TCanvas& canvas, const QString& text)
{
    if (text.isEmpty())
        return 0;
    // The right edge lies so far out that ordinary text does not reach it; DT_CALCRECT then
    // shrinks r to the text without drawing.
    TRect r{0, 0, 0x3FFFFFFF, 0};
    DrawPlainTextEx(canvas, text, r, nullptr, DT_CALCRECT | DT_SINGLELINE);
    return r.Width();
}

int LineHeight(TCanvas& canvas, const QString& text)
{
    TRect r{0, 0, 0x3FFFFFFF, 0};
    // An empty line is measured as a single space, so it keeps a height instead of collapsing to
    // nothing.
    const int height = DrawPlainTextEx(canvas, text.isEmpty() ? QStringLiteral(" ") : text, r, nullptr,
                                       DT_CALCRECT | DT_SINGLELINE);
    return height;
}

// A line split at its markers: Before [Key] After.
struct TKeyedLine {
    QString Before, Key, After;
};

// Only the first pair in the line counts; later markers stay in After as ordinary text. "Copy
// [Ctrl+C] now" has its markers at 5 and 12, so Key is the 6 characters from 6 and After starts at
// 13.
std::optional<TKeyedLine> SplitAtMarkers(const QString& line, const TMlHintWindow::TMarkers& markers)
{
    const qsizetype open = line.indexOf(markers.Open);
    if (open < 0)
        return std::nullopt;
    // The search starts one past the opening marker because an apostrophe is its own closing
    // marker and would otherwise find itself.
    const qsizetype close = line.indexOf(markers.Close, open + 1);
    if (close < 0)
        return std::nullopt;
    return TKeyedLine{line.left(open), line.mid(open + 1, close - open - 1), line.mid(close + 1)};
}

// Runs f with a canvas in the window's font on a scratch image, for measuring
// outside painting.
template <typename F>
auto WithMeasuringCanvas(const QFont& font, F&& f)
{
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    TCanvas canvas(painter, clInfoBk);
    canvas.AssignFont(font, clInfoText);
    return f(canvas);
}

} // namespace

TMlHintWindow::TMlHintWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::BypassGraphicsProxyWidget)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    KeyCapColor();
}

TColor TMlHintWindow::KeyCapColor()
{
    // The inner average is half and half, and averaging it with the background again halves the
    // button's share. A channel of 240 in the background and 200 in the face gives 220, then 230.
    static const TColor color = AverageColors(clInfoBk, AverageColors(clInfoBk, clBtnFace));
    return color;
}

TMlHintWindow::TMarkers TMlHintWindow::ChooseMarkers(const QString& text)
{
    static const TMarkers pairs[] = {{u'[', u']'}, {u'\'', u'\''}, {u'(', u')'}};
    for (const TMarkers& pair : pairs)
        if (text.contains(pair.Open) && text.contains(pair.Close))
            return pair;
    // Reached only when no pair is complete, so the text holds no apostrophe either. The callers'
    // test for the opening marker then fails and they treat the hint as plain text, even if it has
    // a lone "[" in it.
    return pairs[1];
}

QSize TMlHintWindow::CalcHintSize(const QString& text, int maxWidth) const
{
    return WithMeasuringCanvas(font(), [&](TCanvas& canvas) {
        const TMarkers markers = ChooseMarkers(text);
        // paintEvent makes the same choice between plain and keyed text; the two must agree or the
        // window gets the size of the other layout.
        if (!text.contains(markers.Open)) {
            TRect r{0, 0, maxWidth, 0};
            DrawPlainTextEx(canvas, text, r, nullptr, DT_CALCRECT | DT_WORDBREAK);
            return QSize(r.Width() + 2 * kInset + 2, r.Height() + 2 * kInset);
        }
        int width = 0;
        int height = 0;
        for (const QString& line : WrapLines(canvas, text, nullptr, maxWidth)) {
            const auto keyed = SplitAtMarkers(line, markers);
            // The key cap is wider than its brackets by one pixel per character.
            width = std::max<int>(width, TextWidth(canvas, line) + (keyed ? keyed->Key.size() : 0));
            // The extra pixel is the gap that PaintLines leaves below each line.
            height += LineHeight(canvas, line) + 1;
        }
        return QSize(width + 2 * kInset + 2, height + 2 * kInset);
    });
}

QString TMlHintWindow::ShownText() const
{
    const TMarkers markers = ChooseMarkers(text_);
    if (!text_.contains(markers.Open))
        return text_;
    return WithMeasuringCanvas(font(), [&](TCanvas& canvas) {
        QStringList shown;
        // This is the width PaintLines wraps at, the window less its left inset, so the lines
        // match the painted ones once ActivateHint has sized the window.
        for (const QString& line : WrapLines(canvas, text_, nullptr, width() - kInset)) {
            const auto keyed = SplitAtMarkers(line, markers);
            shown << (keyed ? keyed->Before + keyed->Key + keyed->After : line);
        }
        return shown.join(QLatin1Char(' '));
    });
}

void TMlHintWindow::ActivateHint(const QString& text, int maxWidth)
{
    text_ = text;
    // The size comes from the new text, and update() is still needed because a hint of the same
    // size causes no resize. The accessibility event goes last, so that a reader asking for
    // ShownText at once gets the new text wrapped at the new width.
    resize(CalcHintSize(text, maxWidth));
    update();
    QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
}

void TMlHintWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TCanvas canvas(painter, clInfoBk);
    canvas.FillRect(TRect::FromQRect(rect()), clInfoBk);
    painter.setPen(ToQColor(clInfoText));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // it is shrunk to keep them inside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    canvas.AssignFont(font(), clInfoText);
    canvas.SetBrushStyle(bsClear);

    const TMarkers markers = ChooseMarkers(text_);
    if (!text_.contains(markers.Open)) {
        TRect r = TRect::FromQRect(rect());
        r.Left += kInset;
        r.Top += kInset;
        DrawPlainTextEx(canvas, text_, r, nullptr, DT_LEFT | DT_WORDBREAK);
        return;
    }
    PaintLines(canvas, markers);
}

void TMlHintWindow::PaintLines(TCanvas& canvas, const TMarkers& markers)
{
    TRect r = TRect::FromQRect(rect());
    r.Left += kInset;
    r.Top += kInset;
    const QStringList lines = WrapLines(canvas, text_, nullptr, r.Width());
    TRect line{r.Left, r.Top, r.Right, r.Top};
    for (const QString& text : lines) {
        const int height = LineHeight(canvas, text);
        line.Bottom = line.Top + height;
        const auto keyed = SplitAtMarkers(text, markers);
        if (!keyed) {
            TRect plain = line;
            DrawPlainTextEx(canvas, text, plain, nullptr, DT_SINGLELINE);
        } else {
            // The line is centred; its key cap is one pixel per character wider
            // than the brackets it replaces.
            TRect q{line.Left, line.Top, line.Left + TextWidth(canvas, text) + int(keyed->Key.size()), line.Bottom};
            // With a line from 2 to 202, text 90 wide and a 6-character key, q runs from 2 to 98
            // and moves by 52 to 54..150. A line too wide for the window stays at the left edge.
            if (line.Right > q.Right) {
                const int shift = (line.Right - q.Right) / 2;
                q.Left += shift;
                q.Right += shift;
            }
            // Stopping at the line's right edge keeps the key cap, which starts where this part
            // ends, from beginning outside the line.
            TRect before{q.Left, q.Top, std::min(q.Left + TextWidth(canvas, keyed->Before), line.Right), q.Bottom};
            DrawPlainTextEx(canvas, keyed->Before, before, nullptr, DT_SINGLELINE);
            q.Left = before.Right;

            TRect key{q.Left, q.Top, q.Left + TextWidth(canvas, keyed->Key) + 4, q.Bottom};
            // In a hint of one line the cap reaches down to the bottom frame instead of ending
            // with the text height.
            if (lines.size() == 1) {
                key.Top = r.Top;
                key.Bottom = rect().height() - 1;
            }
            key.Right = std::min(key.Right, line.Right);
            canvas.FillRect(key, ShadeColor(KeyCapColor(), 96));
            // The smaller second fill leaves one pixel of the darker shade showing as the cap's
            // border, so it must follow the first.
            canvas.FillRect({key.Left + 1, key.Top + 1, key.Right - 1, key.Bottom - 1}, KeyCapColor());
            TRect caption = key;
            DrawPlainTextEx(canvas, keyed->Key, caption, nullptr, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
            q.Left = key.Right + 2;

            // Runs to the end of the line, not to q.Right, which is only the estimate used for
            // centring.
            TRect after{q.Left, q.Top, line.Right, q.Bottom};
            DrawPlainTextEx(canvas, keyed->After, after, nullptr, DT_SINGLELINE);
        }
        line.Top += height + 1;
    }
}

namespace {

// Shows widgets' tooltips in a TMlHintWindow instead of Qt's own tooltip.
class THintManager : public QObject {
public:
    explicit THintManager(QObject* parent)
        : QObject(parent)
    {
        hideTimer_.setSingleShot(true);
        connect(&hideTimer_, &QTimer::timeout, this, &THintManager::Hide);
    }
    // The window has no parent, so the manager owns it; the pointer is null if no hint was shown
    // yet.
    ~THintManager() override { delete window_; }

protected:
    // Sees the events of all objects in the application. It returns true only for a tooltip it has
    // shown; the events that hide the hint still go on to their receiver.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ToolTip: {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (!widget || widget->toolTip().isEmpty())
                return false;  // goes on to the parent, as with Qt's own tooltips
            Show(*widget, static_cast<QHelpEvent*>(event)->globalPos());
            return true;
        }
        case QEvent::Leave:
            if (watched == owner_)
                Hide();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::WindowDeactivate:
            Hide();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Show(QWidget& owner, const QPoint& cursor)
    {
        if (!window_)
            window_ = new TMlHintWindow();
        owner_ = &owner;
        // The font must be set before ActivateHint, which measures the text with it.
        window_->setFont(QApplication::font("QTipLabel"));
        window_->ActivateHint(owner.toolTip(), kHintMaxWidth);
        // Below the mouse pointer, kept on the screen.
        QPoint at = cursor + QPoint(0, 20);
        if (const QScreen* screen = QGuiApplication::screenAt(cursor)) {
            const QRect area = screen->availableGeometry();
            // The inner max keeps the upper bound from falling below the lower one, which
            // std::clamp does not allow; a window wider than the screen then starts at its left
            // edge.
            at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - window_->width())));
            // Near the bottom the hint flips above the pointer: with the pointer at 1060, a height
            // of 40 and the area ending at 1079, 1080 + 40 is too low and y becomes 1016.
            if (at.y() + window_->height() > area.bottom())
                at.setY(cursor.y() - window_->height() - 4);
        }
        window_->move(at);
        window_->show();
        window_->raise();
        // Starting a running timer restarts it, so a new hint gets its full time.
        hideTimer_.start(kHintShowMs);
    }

    void Hide()
    {
        hideTimer_.stop();
        owner_ = nullptr;
        if (window_)
            window_->hide();
    }

    QPointer<TMlHintWindow> window_;
    // Becomes null when the widget is destroyed, so the comparison on Leave never uses a dangling
    // pointer.
    QPointer<QWidget> owner_;
    QTimer hideTimer_;
};

} // namespace

void InstallHintWindow()
{
    // The manager is a child of qApp and dies with it; the pointer then turns null, and until then
    // further calls add no second filter.
    static QPointer<THintManager> manager;
    if (!manager) {
        manager = new THintManager(qApp);
        qApp->installEventFilter(manager);
    }
}

} // namespace norva
