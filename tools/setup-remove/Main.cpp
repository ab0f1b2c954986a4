// setup-remove: removes an installed workplace of the product it lies in, or
// of the directory given. With --quiet it asks nothing and needs no display;
// otherwise it asks for confirmation in the kit's box where a display is
// there, else on the terminal.
#include "platform/Console.h"
#include "platform/Display.h"
#include "platform/ExecutablePath.h"
#include "platform/ProgramArguments.h"
#include "platform/Terminal.h"
#include "tools/setup-remove/RemoveProgram.h"
#include "ui/SetupApplication.h"
#include "unattended/AnswerQuestions.h"
#include "unattended/Console.h"
#include "wizard/BoxQuestions.h"
#include "wizard/WizardLook.h"

#include <QGuiApplication>
#include <iostream>
#include <set>
#include <string>
#include <vector>

using namespace norva;

namespace {

// Without a display and without --quiet, nobody could confirm: refused.
constexpr const char* kNobodyToAsk =
    "Удаление не подтверждено: нет ни экрана, ни терминала. Удалить без вопроса позволяет ключ --quiet.";

// The question on the terminal, answered by a person.
class TTerminalQuestions : public TAnswerQuestions {
public:
    explicit TTerminalQuestions(TConsole& console) : TAnswerQuestions(console, nothingAccepted_), console_(console) {}

    bool Ask(TTopic, TBoxKind, const TMarkup& text) override
    {
        console_.Message(kQuestionPrefix, text + " (да/нет)");
        std::string answer;
        std::getline(std::cin, answer);
        return answer == "да" || answer == "Да" || answer == "ДА" || answer == "д" || answer == "y" || answer == "yes";
    }

private:
    static inline const std::set<TTopic> nothingAccepted_;
    TConsole& console_;
};

// --quiet answers its one question itself.
const std::set<TTopic> kQuietAnswers = {TTopic::RemoveInstallation};

} // namespace

int main(int argc, char** argv)
{
    // Windows starts it without a console (the uninstall entry's command):
    // its messages reach the console it was started from, if any.
    const platform::TConsoleStreams streams;
    const std::optional<TRemoveCommand> command = ParseRemoveCommand(platform::ProgramArguments(argc, argv));
    if (!command) {
        std::cerr << kRemoveUsage << '\n';
        return reRefused;
    }
    const std::string self = platform::ExecutablePath();
    if (!command->Quiet && platform::DisplayPresent()) {
        TSetupApplication application(argc, argv);
        ApplyWizardLook();
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Удаление программы"));
        TBoxQuestions boxes(nullptr);
        return RunRemoval(*command, self, boxes);
    }
    TConsole console(std::cerr, platform::StandardErrorIsTerminal());
    if (command->Quiet) {
        TAnswerQuestions answers(console, kQuietAnswers);
        return RunRemoval(*command, self, answers);
    }
    if (!platform::StandardInputIsTerminal()) {
        console.Message(kErrorPrefix, kNobodyToAsk);
        return reRefused;
    }
    TTerminalQuestions terminal(console);
    return RunRemoval(*command, self, terminal);
}
