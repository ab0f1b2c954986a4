#pragma once

#include "choices/Questions.h"
#include "unattended/Console.h"

#include <set>

namespace norva {

// The wizard's decisions answered without anyone at the screen: each box
// becomes a line on the console, prefixed by its kind; a question is answered
// "Да" only when its topic was accepted in the answer file, and the answer is
// printed with it. The console and the set must outlive the object.
class TAnswerQuestions : public TQuestions {
public:
    TAnswerQuestions(TConsole& console, const std::set<TTopic>& accepted) : console_(console), accepted_(accepted) {}

    void Tell(TBoxKind kind, const TMarkup& text) override;
    bool Ask(TTopic topic, TBoxKind kind, const TMarkup& text) override;
    bool ConfirmAction(TTopic topic, const TMarkup& statement, const TMarkup& question,
                       const TMarkup& consent) override;
    // Nothing is waited for at a console.
    void BeginWait(const std::string&) override {}
    void EndWait() override {}

private:
    // Prints the question with its answer and gives the answer.
    bool Answer(TTopic topic, const TMarkup& question, const TMarkup& yes);

    TConsole& console_;
    const std::set<TTopic>& accepted_;
};

// The prefix of a box of that kind.
inline constexpr const char* kErrorPrefix = "Ошибка: ";
inline constexpr const char* kWarningPrefix = "Предупреждение: ";
inline constexpr const char* kNoticePrefix = "Сообщение: ";
inline constexpr const char* kQuestionPrefix = "Вопрос: ";

} // namespace norva
