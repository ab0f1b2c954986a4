/*
 * Turns the command line into one command and its outcome into the exit code. Arguments are parsed
 * first, and a parse error prints the usage text and ends with 1. Run then dispatches the command,
 * and an exception derived from std::exception becomes one line on stderr and exit code 1.
 */
#include "platform/Console.h"
#include "platform/ProgramArguments.h"
#include "platform/Terminal.h"
#include "tools/setup-pack/Arguments.h"
#include "tools/setup-pack/Commands.h"
#include "tools/setup-pack/Printable.h"

#include <cstdio>
#include <exception>

using namespace norva::setuppack;

namespace {

int Run(const Arguments& args, ProgressLine& progress)
{
    switch (args.command) {
    case Command::Help: std::fputs(UsageText().c_str(), stdout); return 0;
    case Command::Version: std::puts("setup-pack " NORVA_VERSION); return 0;
    case Command::Create: return CreatePack(args, progress);
    case Command::List: ListPack(args, stdout); return 0;
    case Command::Test: TestPack(args, progress, stdout); return 0;
    case Command::Extract: ExtractPack(args, progress); return 0;
    case Command::Package: return MakePackage(args, progress);
    case Command::Check: return CheckPackage(args, progress);
    }
    // Reached only when the command matches no case above; it counts as failure.
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const norva::platform::TConsoleStreams console;
    std::string error;
    const auto args = ParseArguments(norva::platform::ProgramArguments(argc, argv), error);
    if (!args) {
        std::fprintf(stderr, "setup-pack: %s\n%s", error.c_str(), UsageText().c_str());
        return 1;
    }
    // Declared outside the try block so that the handler can wipe a half-drawn line before it
    // prints the error.
    ProgressLine progress(stderr, norva::platform::StandardErrorIsTerminal());
    int exitCode = 1;
    try {
        exitCode = Run(*args, progress);
    } catch (const std::exception& failure) {
        progress.Clear();
        // Error texts may quote entry names from the pack.
        std::fprintf(stderr, "setup-pack: %s\n", Printable(failure.what()).c_str());
        return 1;
    }
    // Output may still sit in the buffer here, so a full disk can first show at this flush; the
    // command then fails even if Run returned 0.
    return std::fflush(stdout) == 0 ? exitCode : 1;
}
