#pragma once

#include "choices/Questions.h"

class QWidget;

namespace norva {

// The wizard's answers to its decisions: message boxes, the confirmation
// form and the wait form. User-interface thread only.
class TBoxQuestions : public TQuestions {
public:
    explicit TBoxQuestions(QWidget* parent) : parent_(parent) {}

    void Tell(TBoxKind kind, const TMarkup& text) override;
    bool Ask(TTopic topic, TBoxKind kind, const TMarkup& text) override;
    bool ConfirmAction(TTopic topic, const TMarkup& statement, const TMarkup& question,
                       const TMarkup& consent) override;
    void BeginWait(const std::string& text) override;
    void EndWait() override;

private:
    QWidget* parent_;
};

} // namespace norva
