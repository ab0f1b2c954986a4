#include "ui/EditOverwrite.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

namespace norva {

namespace {

bool g_mode = false;
bool g_state = false;

// Length of the character at pos in UTF-16 units (a surrogate pair is one character).
int CharLength(const QString& text, int pos)
{
    return text.at(pos).isHighSurrogate() && pos + 1 < text.size() ? 2 : 1;
}

// QLineEdit takes its caret width from its style at every paint, so a style
// of its own per field is the one way to widen that caret. The block is drawn
// inverting, like a system caret.
class BlockCaretStyle : public QProxyStyle {
public:
    explicit BlockCaretStyle(QLineEdit* edit)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
        , edit_(edit)
    {
        setParent(edit);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TextCursorWidth)
            return EditCaretWidth(*edit_);
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    QLineEdit* edit_;
};

// Makes the typed character replace the one after the caret: selecting it
// first lets the field's own typing handling do the replacement.
void SelectCharToOverwrite(QLineEdit& edit, const QString& typed, Qt::KeyboardModifiers modifiers)
{
    if (!EditOverwriting() || typed.isEmpty() || (modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        return;
    const char16_t code = typed.at(0).unicode();
    if (code <= 31 || code == 127 || edit.isReadOnly() || edit.hasSelectedText())
        return;
    const QString text = edit.text();
    const int caret = edit.cursorPosition();
    if (caret >= text.size())
        return;
    edit.setSelection(caret, CharLength(text, caret));
}

// The caret is recreated at each paint from EditCaretWidth; this makes sure the
// field has the style that asks for it and repaints.
void RefreshCaret(QLineEdit& edit)
{
    if (!edit.findChild<BlockCaretStyle*>(QString(), Qt::FindDirectChildrenOnly))
        edit.setStyle(new BlockCaretStyle(&edit));
    edit.update();
}

class OverwriteFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit || !g_mode)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const auto held = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
            if (key->key() == Qt::Key_Insert && held == Qt::NoModifier)
                SetEditOverwriteState(!EditOverwriteState());
            else
                SelectCharToOverwrite(*edit, key->text(), key->modifiers());
            RefreshCaret(*edit);
            break;
        }
        case QEvent::InputMethod: {
            // Text committed by an input method counts as typed characters.
            const auto* input = static_cast<QInputMethodEvent*>(event);
            if (input->preeditString().isEmpty())
                SelectCharToOverwrite(*edit, input->commitString(), Qt::NoModifier);
            break;
        }
        case QEvent::FocusIn:
            RefreshCaret(*edit);
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                RefreshCaret(*edit);
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void SetEditOverwriteMode(bool on)
{
    static QPointer<OverwriteFilter> filter;
    g_mode = on;
    if (on && !filter) {
        filter = new OverwriteFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

bool EditOverwriteMode()
{
    return g_mode;
}

bool EditOverwriteState()
{
    return g_state;
}

void SetEditOverwriteState(bool on)
{
    g_state = g_mode && on;
}

bool EditOverwriting()
{
    return g_mode && g_state;
}

int EditCaretWidth(const QLineEdit& edit)
{
    if (!EditOverwriting() || edit.hasSelectedText())
        return 1;
    const QString shown = edit.displayText();
    const int caret = edit.cursorPosition();
    if (caret >= shown.size())
        return 1;
    return std::max(1, edit.fontMetrics().horizontalAdvance(shown.mid(caret, CharLength(shown, caret))));
}

} // namespace norva
