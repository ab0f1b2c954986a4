/*
 * Prints each box on the console and answers questions from the set of accepted topics, without
 * waiting for input. Ask and ConfirmAction both end in Answer, which decides, prints the question
 * with its answer and returns the decision.
 */
#include "unattended/AnswerQuestions.h"

#include "unattended/AnswerFile.h"

namespace norva {

namespace {

constexpr const char* kYes = "Да";
// Tells the administrator which word turns the answer round.
constexpr const char* kNoWithWord = "Нет (ответить «Да» позволяет слово «%s» в ключе «Accept»)";
constexpr const char* kNo = "Нет";

const char* PrefixOf(TBoxKind kind)
{
    switch (kind) {
    case TBoxKind::Error: return kErrorPrefix;
    case TBoxKind::Warning: return kWarningPrefix;
    case TBoxKind::Information: return kNoticePrefix;
    case TBoxKind::Confirmation: return kQuestionPrefix;
    }
    // Reached only by a value outside the enumerators, which is then shown as a notice.
    return kNoticePrefix;
}

} // namespace

void TAnswerQuestions::Tell(TBoxKind kind, const TMarkup& text)
{
    console_.Message(PrefixOf(kind), text);
}

bool TAnswerQuestions::Ask(TTopic topic, TBoxKind, const TMarkup& text)
{
    return Answer(topic, text, kYes);
}

bool TAnswerQuestions::ConfirmAction(TTopic topic, const TMarkup& statement, const TMarkup& question,
                                     const TMarkup& consent)
{
    // The ticked consent is the answer's own wording.
    return Answer(topic, statement + "\r" + question, consent);
}

bool TAnswerQuestions::Answer(TTopic topic, const TMarkup& question, const TMarkup& yes)
{
    // TTopic::None is never accepted, even if the set should contain it.
    const bool accepted = topic != TTopic::None && accepted_.count(topic) != 0;
    const char* word = AcceptWordOf(topic);
    const TMarkup answer = accepted ? yes : word != nullptr ? TMarkup::Format(kNoWithWord, {word}) : TMarkup(kNo);
    // PlainText turns the "\r" into a blank, so question and answer share one line.
    console_.Message(kQuestionPrefix, question + "\r— " + answer);
    return accepted;
}

} // namespace norva
