#include "app/UnattendedProgram.h"

#include "config/SetupPackage.h"
#include "pack/SetupDat.h"
#include "platform/Interrupt.h"
#include "platform/Terminal.h"
#include "unattended/AnswerQuestions.h"
#include "unattended/UnattendedSetup.h"

#include <exception>
#include <iostream>

namespace norva {

namespace {

constexpr const char* kNoAnswerFile = "Не указан файл ответов: setup -s <файл>.";

} // namespace

int RunUnattended(const std::string& answerFile)
{
    TConsole console(std::cerr, platform::StandardErrorIsTerminal());
    if (answerFile.empty()) {
        console.Message(kErrorPrefix, kNoAnswerFile);
        return ueBadAnswers;
    }
    TAnswers answers;
    try {
        answers = ReadAnswerFile(answerFile);
    } catch (const EAnswerFileError& error) {
        console.Message(kErrorPrefix, TMarkup::Literal(error.what()));
        return ueBadAnswers;
    }
    // Unlike the wizard, nobody is there to wait for a package still being
    // copied: a missing one is an error like any other of the package.
    try {
        const platform::TInterruptCatcher interrupt;
        return InstallUnattended(answers, GetSetupIni(), GetSetupDat(), console,
                                 [&interrupt] { return interrupt.Requested(); });
    } catch (const std::exception& error) {
        console.Message(kErrorPrefix, TMarkup::Literal(error.what()));
        return ueRunFailed;
    }
}

} // namespace norva
