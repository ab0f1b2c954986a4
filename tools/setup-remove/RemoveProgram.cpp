#include "tools/setup-remove/RemoveProgram.h"

#include "install/JournalPlaces.h"
#include "install/Recovery.h"
#include "install/Removal.h"
#include "platform/AtomicFile.h"
#include "platform/FileRemoval.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/Process.h"


namespace norva {

namespace {

// Windows keeps a running program's file: a remover that lies in the
// section it removes carries on from a copy in the temporary folder. Answers
// whether the copy took over.
bool HandedToACopy(const TRemoveCommand& command, const std::string& self, const std::string& userPath)
{
    if (platform::RunningProgramCanBeRemoved() || !LiesWithin(self, userPath))
        return false;
    // The copy keeps the program's extension, without which Windows starts
    // nothing, and is made by the platform, which takes the UTF-8 names of a
    // section that the library's narrow paths would read in the code page.
    const size_t name = self.find_last_of(platform::kPathSeparator) + 1;
    const size_t dot = self.find_last_of('.');
    const std::string extension = dot != std::string::npos && dot > name ? self.substr(dot) : std::string();
    const std::string copy = platform::TemporaryFolder() + platform::kPathSeparator + "setup-remove-"
                             + std::to_string(platform::CurrentProcessId()) + extension;
    if (!platform::ReplaceWithCopyOf(copy, self))
        return false;
    std::vector<std::string> arguments;
    for (const auto& [set, option] : {std::pair{command.Quiet, "--quiet"}, std::pair{command.KeepCommon, "--keep-common"},
                                      std::pair{command.RemoveCommon, "--remove-common"}}) {
        if (set)
            arguments.push_back(option);
    }
    arguments.push_back(userPath);
    if (!platform::StartDetachedProgram(copy, arguments)) {
        platform::RemoveFile(copy);
        return false;
    }
    // The copy cannot take itself away; the system does at the next start
    // where it lets this user ask.
    platform::RemoveAtNextStart(copy);
    return true;
}

} // namespace

std::optional<TRemoveCommand> ParseRemoveCommand(const std::vector<std::string>& arguments)
{
    TRemoveCommand command;
    for (const std::string& argument : arguments) {
        if (argument == "--quiet")
            command.Quiet = true;
        else if (argument == "--keep-common")
            command.KeepCommon = true;
        else if (argument == "--remove-common")
            command.RemoveCommon = true;
        else if (argument.starts_with("-") || !command.Directory.empty())
            return std::nullopt;
        else
            command.Directory = argument;
    }
    if (command.KeepCommon && command.RemoveCommon)
        return std::nullopt;
    return command;
}

int RunRemoval(const TRemoveCommand& command, const std::string& self, TQuestions& questions)
{
    // What kills left in the journal store goes whatever is found here: a
    // removal cut off while it took the journals away may have left nothing else.
    RemoveLeftoverJournals();
    const auto find = [&] {
        return command.Directory.empty() ? InstallationHolding(self) : FindInstallation(command.Directory);
    };
    std::optional<TInstallation> installation = find();
    if (!installation) {
        const std::string where = command.Directory.empty()
                                      ? self.substr(0, self.find_last_of(platform::kPathSeparator))
                                      : platform::FullPath(command.Directory);
        questions.Tell(TBoxKind::Error, TMarkup::Format(kRemovalNotFound, {where}));
        return reRefused;
    }
    if (HandedToACopy(command, self, installation->UserPath))
        return reRemoved;
    // What a run of this machine left unfinished goes back first; the
    // records are read again after it.
    if (!installation->ProgramKey.empty()) {
        RecoverInterruptedRuns(installation->ProgramKey,
                               {[&](const std::string& notice) { questions.Tell(TBoxKind::Information, TMarkup::Literal(notice)); }, {}, {}});
        installation = find();
        if (!installation)
            return reRemoved;
    }
    if (!questions.Ask(TTopic::RemoveInstallation, TBoxKind::Confirmation,
                       TMarkup::Format(kRemovalQuestion, {installation->ProgramName, installation->UserPath})))
        return reRefused;
    const TRemovalReport report = RemoveInstallation(*installation, {command.KeepCommon, command.RemoveCommon});
    const bool clean = report.Refused.empty() && report.Remaining.empty() && report.KeptChanged.empty() && !report.CommonInUse;
    questions.Tell(!report.Refused.empty() || !report.Remaining.empty() ? TBoxKind::Error
                   : clean                                              ? TBoxKind::Information
                                                                        : TBoxKind::Warning,
                   TMarkup::Literal(RemovalReportText(*installation, report)));
    if (!report.Refused.empty())
        return reRefused;
    return report.Remaining.empty() ? reRemoved : reIncomplete;
}

} // namespace norva
