/*
 * Answers the installer's questions with modal boxes and forwards its wait notices to the wait
 * form. Markup is joined into plain text for message boxes, but handed on unchanged to the
 * confirmation form.
 */
#include "wizard/BoxQuestions.h"

#include "ui/ConfirmForm.h"
#include "ui/WaitForm.h"
#include "wizard/MessageBoxes.h"

namespace norva {

// A message box shows its text as it stands.
void TBoxQuestions::Tell(TBoxKind kind, const TMarkup& text)
{
    ShowMessage(kind, QString::fromStdString(text.Joined()), parent_);
}

bool TBoxQuestions::Ask(TTopic, TBoxKind kind, const TMarkup& text)
{
    return AskYesNo(kind, QString::fromStdString(text.Joined()), parent_);
}

bool TBoxQuestions::ConfirmAction(TTopic, const TMarkup& statement, const TMarkup& question, const TMarkup& consent)
{
    // Tell and Ask need no such pair, because the message box suspends the wait form itself.
    SuspendWaitForm();
    const bool yes = norva::ConfirmAction(statement, question, consent);
    ResumeWaitForm();
    return yes;
}

void TBoxQuestions::BeginWait(const std::string& text)
{
    ShowWaitForm(TMarkup(text));
    ResumeWaitForm();
}

void TBoxQuestions::EndWait()
{
    SuspendWaitForm();
    HideWaitForm();
}

} // namespace norva
