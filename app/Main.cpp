#include "app/BatchExtract.h"
#include "app/CommandLine.h"
#include "app/UnattendedProgram.h"
#include "app/WizardProgram.h"
#include "config/SetupPackage.h"
#include "install/SetupProtocol.h"
#include "pack/SetupDat.h"
#include "platform/ComApartment.h"
#include "platform/Console.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/ProgramArguments.h"
#include "unattended/AnswerQuestions.h"

#include <iostream>
#include <optional>
#include <string>

using namespace norva;

namespace {


// The process-wide objects go in a fixed order: the log of a run, the archive,
// then the configuration the archive was described by.
void ReleasePackage()
{
    CloseSetupProtocol();
    ReleaseSetupDat();
    ReleaseSetupIni();
}

} // namespace

int main(int argc, char** argv)
{
    // The command line comes first: the batch modes must run on a machine
    // without a display, before anything of the window system is touched.
    const TCommand command = ParseCommandLine(platform::ProgramArguments(argc, argv));
    const bool batch = command.Kind == TCommandKind::ExtractAndExit || command.Kind == TCommandKind::Unattended;
    std::optional<platform::TConsoleStreams> console;
    if (batch)
        console.emplace();
    // COM for the shell's objects (the run's shortcuts) on this, the
    // user-interface thread, for the whole run; without it nothing starts.
    std::optional<platform::TComApartment> com;
    try {
        com.emplace();
    } catch (const std::exception& error) {
        if (batch)
            std::cerr << kErrorPrefix << error.what() << '\n';
        else
            platform::ShowSystemErrorBox(kSetupTitle, error.what());
        return 1;
    }
    if (batch) {
        const int exitCode = command.Kind == TCommandKind::ExtractAndExit ? BatchExtract(command.Target, std::cerr)
                                                                          : RunUnattended(command.Target);
        ReleasePackage();
        return exitCode;
    }
    std::string launchRequest;
    const int exitCode = RunWizard(argc, argv, command, launchRequest);
    ReleasePackage();
    // Tested again: the file may have gone since the Finish page offered it.
    if (exitCode == 0 && !launchRequest.empty() && platform::FileExists(launchRequest))
        platform::StartDetachedProgram(launchRequest);
    return exitCode;
}
