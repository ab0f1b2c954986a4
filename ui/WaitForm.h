#pragma once

#include "platform/Markup.h"

#include <QString>
#include <QWidget>

namespace norva {

class TDrawLabel;

// A borderless box that asks the user to wait, with a message in markup text.
// It is driven only through the routines below.
class TNorvaWaitSmallForm : public QWidget {
    Q_OBJECT
public:
    explicit TNorvaWaitSmallForm(QWidget* parent = nullptr);

    const TMarkup& Text() const { return text_; }
    // Shows the text (markup; literal pieces as they are) and repaints the
    // message at once.
    void SetText(const TMarkup& text);
    TDrawLabel* InfoLabel() const { return infoLabel_; }

    // Centred on the screen of the active window, else on the primary screen.
    void PlaceOnScreen();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TDrawLabel* infoLabel_;
    TMarkup text_;
};

// One wait form for the whole process, with a nesting count: the form exists
// from the first ShowWaitForm to the HideWaitForm that matches it. Nested
// calls reuse it and only replace its text. Callers pair the routines as
//   ShowWaitForm, then ResumeWaitForm, the work, SuspendWaitForm, HideWaitForm
// and hide the form with SuspendWaitForm (counted) before they show a message box.
// User-interface thread only.
TNorvaWaitSmallForm* ShowWaitForm(const TMarkup& text);
// Sets the text and, unless suspended, shows the form again; nothing without a form.
void SetWaitText(const TMarkup& text);
void HideWaitForm();
void SuspendWaitForm();
void ResumeWaitForm();

// The current wait form, or null.
TNorvaWaitSmallForm* CurrentWaitForm();

// The wait form for the life of a scope: shown (ShowWaitForm, ResumeWaitForm)
// when made, removed (SuspendWaitForm, HideWaitForm) when left on any path.
class TWaitFormScope {
public:
    explicit TWaitFormScope(const TMarkup& text);
    TWaitFormScope(const TWaitFormScope&) = delete;
    TWaitFormScope& operator=(const TWaitFormScope&) = delete;
    ~TWaitFormScope();
};

} // namespace norva
