/*
 * Shows one shared "please wait" window during work that blocks the event loop. ShowWaitForm and
 * HideWaitForm count nested users and create or delete the window at the ends of that count;
 * SuspendWaitForm and ResumeWaitForm keep a second count that hides it for a while. After a change
 * of text or visibility the window is painted at once, as the loop may not run again soon. The
 * state lives in plain globals without locking, so the calls belong on the UI thread.
 */
#include "ui/WaitForm.h"

#include "ui/Canvas.h"
#include "ui/DrawLabels.h"
#include "ui/FormIcons.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QScreen>

namespace norva {

namespace {

// g_form exists while g_nestCount is above 0; g_suspendCount has a meaning just while the form
// exists.
TNorvaWaitSmallForm* g_form = nullptr;
int g_nestCount = 0;
int g_suspendCount = 0;

// Light top and left, dark bottom and right: a raised bevel; swapped, sunken.
void BevelBox(QPainter& painter, const QRect& r, TColor topLeft, TColor bottomRight)
{
    painter.setPen(ToQColor(topLeft));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(ToQColor(bottomRight));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

// Paints the form at once: the work that follows keeps the event loop waiting.
void PaintNow(TNorvaWaitSmallForm& form)
{
    form.repaint();
    // User input is held back and delivered later, not dropped. Timers and other posted events do
    // run here, so their handlers can be entered from inside a call that shows or updates the
    // form.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Makes the form visible without taking the focus and paints it at once.
void ShowAndPaint(TNorvaWaitSmallForm& form)
{
    if (!form.isVisible())
        form.show();
    PaintNow(form);
}

} // namespace

TNorvaWaitSmallForm::TNorvaWaitSmallForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , infoLabel_(new TDrawLabel(this))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(250, 91);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(clBtnFace));
    setPalette(palette);
    infoLabel_->setGeometry(64, 15, 168, 60);
    infoLabel_->SetTransparent(true);
    infoLabel_->SetWordWrap(true);
    infoLabel_->SetCentered(true);
    SetText(TMarkup());
}

void TNorvaWaitSmallForm::SetText(const TMarkup& text)
{
    text_ = text;
    infoLabel_->SetCaption(text);
    infoLabel_->repaint();
    QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
}

void TNorvaWaitSmallForm::PlaceOnScreen()
{
    // On a screen 1920 wide the form, 250 wide, starts at 835. If the active window is on a second
    // screen that begins at 1920, it starts at (1920 + 3840 - 250) / 2 = 2755. The max calls keep
    // the top left corner visible on a screen smaller than the form.
    QRect area = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    int left = std::max(0, (area.width() - width()) / 2);
    int top = std::max(0, (area.height() - height()) / 2);
    if (QWidget* active = QApplication::activeWindow(); active && active != this) {
        if (const QScreen* screen = active->screen()) {
            area = screen->geometry();
            const int right = area.left() + area.width();
            const int bottom = area.top() + area.height();
            left = std::max(area.left(), (area.left() + right - width()) / 2);
            top = std::max(area.top(), (area.top() + bottom - height()) / 2);
        }
    }
    move(left, top);
}

void TNorvaWaitSmallForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Outer raised bevel over the whole form, an etched frame inside it.
    BevelBox(painter, rect().adjusted(0, 0, -1, -1), clBtnHighlight, clBtnShadow);
    const QRect frame(8, 9, 233, 73);
    // Two boxes one pixel apart with swapped colours look like an engraved line.
    BevelBox(painter, frame.adjusted(0, 0, -1, -1), clBtnShadow, clBtnHighlight);
    BevelBox(painter, frame.adjusted(1, 1, -2, -2), clBtnHighlight, clBtnShadow);
    painter.drawImage(19, 28, WaitIcon());
}

TNorvaWaitSmallForm* ShowWaitForm(const TMarkup& text)
{
    if (!g_form) {
        g_form = new TNorvaWaitSmallForm();
        // Placed before show() so that the window does not appear elsewhere first and jump.
        g_form->PlaceOnScreen();
        g_form->show();
    }
    // Nested calls reuse the form and replace its text; the earlier text does not come back when
    // the inner user hides it.
    ++g_nestCount;
    g_form->SetText(text);
    PaintNow(*g_form);
    return g_form;
}

void SetWaitText(const TMarkup& text)
{
    if (!g_form)
        return;
    g_form->SetText(text);
    // While suspended the new text is just stored; it appears when the form is resumed.
    if (g_suspendCount == 0)
        ShowAndPaint(*g_form);
}

void HideWaitForm()
{
    if (g_nestCount == 0)
        return;
    if (--g_nestCount == 0) {
        delete g_form;
        g_form = nullptr;
        // A suspension still open ends with the form, so the next form starts out visible.
        g_suspendCount = 0;
    }
}

void SuspendWaitForm()
{
    if (!g_form)
        return;
    // The first suspension hides the form; later ones just count, and as many resumes are needed
    // to show it again.
    if (g_suspendCount == 0)
        g_form->hide();
    ++g_suspendCount;
}

void ResumeWaitForm()
{
    if (!g_form || g_suspendCount == 0)
        return;
    if (--g_suspendCount == 0)
        ShowAndPaint(*g_form);
}

TNorvaWaitSmallForm* CurrentWaitForm()
{
    return g_form;
}

TWaitFormScope::TWaitFormScope(const TMarkup& text)
{
    ShowWaitForm(text);
    // Lifts one suspension, so a scope opened while the form is suspended is visible. With counts
    // of 1 user and 1 suspension it goes to 2 and 0, and the destructor returns to 1 and 1,
    // leaving the outer user's suspension in place.
    ResumeWaitForm();
}

TWaitFormScope::~TWaitFormScope()
{
    // Suspending has to come first: after HideWaitForm the form may be gone and the call would do
    // nothing.
    SuspendWaitForm();
    HideWaitForm();
}

} // namespace norva
