#pragma once

#include "platform/Markup.h"

#include <QDialog>

class QPushButton;

namespace norva {

class TDrawLabel;
class TMultiLineCheckBox;

// Asks the user to confirm a risky step: "Да" stays disabled until the
// consent box is ticked; "Нет" is the default and the cancel button.
class TAssumeForm : public QDialog {
    Q_OBJECT
public:
    // The results of the two buttons.
    static constexpr int mrYes = 6;
    static constexpr int mrCancel = 2;

    explicit TAssumeForm(QWidget* parent = nullptr);

    // The statement and the question (markup) and the consent (shown as it
    // stands). A statement too long for its frame makes the form taller, so
    // that every line stands between the frame's lines, as far as the
    // screen allows. The statement is also the form's accessible description.
    void SetTexts(const TMarkup& statement, const TMarkup& question, const TMarkup& consent);

    TDrawLabel* DrawLabel1() const { return drawLabel1_; }
    TDrawLabel* DrawLabel2() const { return drawLabel2_; }
    TMultiLineCheckBox* CheckBox1() const { return checkBox1_; }
    QPushButton* Button1() const { return button1_; }
    QPushButton* Button2() const { return button2_; }

private:
    void CheckBox1Click();
    // Makes the statement's label tall enough for its text.
    void FitStatement();

    TDrawLabel* drawLabel1_;
    TDrawLabel* drawLabel2_;
    TMultiLineCheckBox* checkBox1_;
    QPushButton* button1_;
    QPushButton* button2_;
};

// Shows the confirmation form modally with the main text and the question
// (markup) and the consent text (shown as it stands); true exactly when the
// user ticked the consent and pressed "Да". Literal pieces are drawn as the
// characters they are.
bool ConfirmAction(const TMarkup& mainText, const TMarkup& questionText, const TMarkup& consentText);

} // namespace norva
