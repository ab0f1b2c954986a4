#include "app/BatchExtract.h"
#include "app/CommandLine.h"
#include "config/SetupPackage.h"
#include "pack/SetupDat.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace norva;

namespace {

// The process-wide objects go in a fixed order: the archive before the
// configuration it was described by.
void ReleasePackage()
{
    ReleaseSetupDat();
    ReleaseSetupIni();
}

} // namespace

int main(int argc, char** argv)
{
    // The command line comes first: the batch mode must run on a machine
    // without a display, before anything of the window system is touched.
    const TCommand command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (command.Kind == TCommandKind::ExtractAndExit) {
        const int exitCode = BatchExtract(command.Target);
        ReleasePackage();
        return exitCode;
    }
    std::puts("Мастер установки в этой сборке недоступен; распаковка комплекта: setup -e <каталог>");
    return 0;
}
