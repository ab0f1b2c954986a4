#pragma once

#include "choices/Questions.h"

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace norva::test {

inline std::string TopicName(TTopic topic)
{
    switch (topic) {
    case TTopic::None: return "None";
    case TTopic::NonEmptyFolder: return "NonEmptyFolder";
    case TTopic::UpdateBuild: return "UpdateBuild";
    case TTopic::SameBuild: return "SameBuild";
    case TTopic::OlderBuild: return "OlderBuild";
    case TTopic::LowSpace: return "LowSpace";
    case TTopic::ReuseProgramFolder: return "ReuseProgramFolder";
    case TTopic::RemoveInstallation: return "RemoveInstallation";
    }
    return "?";
}

inline std::string KindName(TBoxKind kind)
{
    switch (kind) {
    case TBoxKind::Error: return "Error";
    case TBoxKind::Warning: return "Warning";
    case TBoxKind::Information: return "Information";
    case TBoxKind::Confirmation: return "Confirmation";
    }
    return "?";
}

// The user as the checks meet it: answers "Да" to every question except the
// topics in `refused`, and keeps each box it was shown as one line:
//   "<kind>: <text>" for a message, "Ask <topic> <kind>: <text>" for a
//   Yes-No box, "Confirm <topic>: <statement> | <question> | <consent>" for
//   the confirmation form.
// It also keeps the wait notice's calls and notes any box shown while no
// notice was up.
class RecordingQuestions : public TQuestions {
public:
    std::set<TTopic> refused;
    // A question on this topic raises instead of answering, as a box that
    // fails would.
    TTopic raiseOn = TTopic::None;

    std::vector<std::string> boxes;
    std::vector<std::string> waits;
    int waitDepth = 0;
    bool boxWithoutWait = false;

    // Every text of those boxes as it came, pieces and all, in order.
    std::vector<TMarkup> texts;

    void Tell(TBoxKind kind, const TMarkup& text) override
    {
        texts.push_back(text);
        Shown(KindName(kind) + ": " + text.Joined());
    }
    bool Ask(TTopic topic, TBoxKind kind, const TMarkup& text) override
    {
        texts.push_back(text);
        Shown("Ask " + TopicName(topic) + " " + KindName(kind) + ": " + text.Joined());
        return Answer(topic);
    }
    bool ConfirmAction(TTopic topic, const TMarkup& statement, const TMarkup& question,
                       const TMarkup& consent) override
    {
        texts.insert(texts.end(), {statement, question, consent});
        Shown("Confirm " + TopicName(topic) + ": " + statement.Joined() + " | " + question.Joined() + " | " +
              consent.Joined());
        return Answer(topic);
    }
    void BeginWait(const std::string& text) override
    {
        waits.push_back("begin: " + text);
        ++waitDepth;
    }
    void EndWait() override
    {
        waits.push_back("end");
        --waitDepth;
    }

private:
    void Shown(const std::string& line)
    {
        boxes.push_back(line);
        boxWithoutWait = boxWithoutWait || waitDepth == 0;
    }
    bool Answer(TTopic topic)
    {
        if (topic == raiseOn && topic != TTopic::None)
            throw std::runtime_error("the box could not be shown");
        return refused.count(topic) == 0;
    }
};

} // namespace norva::test
