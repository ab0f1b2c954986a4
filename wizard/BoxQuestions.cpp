#include "wizard/BoxQuestions.h"

#include "ui/ConfirmForm.h"
#include "ui/WaitForm.h"
#include "wizard/MessageBoxes.h"

namespace norva {

void TBoxQuestions::Tell(TBoxKind kind, const std::string& text)
{
    ShowMessage(kind, QString::fromStdString(text), parent_);
}

bool TBoxQuestions::Ask(TTopic, TBoxKind kind, const std::string& text)
{
    return AskYesNo(kind, QString::fromStdString(text), parent_);
}

bool TBoxQuestions::ConfirmAction(TTopic, const std::string& statement, const std::string& question,
                                  const std::string& consent)
{
    SuspendWaitForm();
    const bool yes = norva::ConfirmAction(QString::fromStdString(statement), QString::fromStdString(question),
                                          QString::fromStdString(consent));
    ResumeWaitForm();
    return yes;
}

void TBoxQuestions::BeginWait(const std::string& text)
{
    ShowWaitForm(QString::fromStdString(text));
    ResumeWaitForm();
}

void TBoxQuestions::EndWait()
{
    SuspendWaitForm();
    HideWaitForm();
}

} // namespace norva
