#include "platform/Console.h"
#include "platform/ProgramArguments.h"
#include "platform/Terminal.h"
#include "tools/setup-pack/Arguments.h"
#include "tools/setup-pack/Commands.h"
#include "tools/setup-pack/Printable.h"

#include <cstdio>
#include <exception>

using namespace norva::setuppack;

int main(int argc, char** argv)
{
    const norva::platform::TConsoleStreams console;
    std::string error;
    const auto args = ParseArguments(norva::platform::ProgramArguments(argc, argv), error);
    if (!args) {
        std::fprintf(stderr, "setup-pack: %s\n%s", error.c_str(), UsageText().c_str());
        return 1;
    }
    ProgressLine progress(stderr, norva::platform::StandardErrorIsTerminal());
    try {
        switch (args->command) {
        case Command::Help: std::fputs(UsageText().c_str(), stdout); break;
        case Command::Create: CreatePack(*args, progress); break;
        case Command::List: ListPack(*args, stdout); break;
        case Command::Test: TestPack(*args, progress, stdout); break;
        case Command::Extract: ExtractPack(*args, progress); break;
        }
    } catch (const std::exception& failure) {
        progress.Clear();
        // Error texts may quote entry names from the pack.
        std::fprintf(stderr, "setup-pack: %s\n", Printable(failure.what()).c_str());
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
