#include "app/BatchExtract.h"

#include "config/PathUtils.h"
#include "config/SetupPackage.h"
#include "pack/SetupDat.h"
#include "platform/FileSystem.h"
#include "unattended/AnswerQuestions.h"
#include "unattended/PlainText.h"

#include <exception>

namespace norva {

int BatchExtract(const std::string& target, std::ostream& errors)
{
    // A package is whole only with its configuration beside the pack.
    if (target.empty() || !PackagePresent())
        return 1;
    try {
        // The package is opened first, as the wizard opens it before it
        // reads the command line: a package in use leaves the target alone.
        TSetupDat& archive = GetSetupDat();
        // A relative target is taken from the current directory, as a shell user means it.
        const std::string directory = platform::FullPath(target);
        if (!DirExists(directory) && !ForceDirs(directory))
            return 1;
        archive.ExtractFiles(directory, "*.*", true);
        return 0;
    } catch (const std::exception& error) {
        // The message names the entry that could not be unpacked, or the
        // other setup that holds the package.
        errors << kErrorPrefix << PrintableText(error.what()) << '\n';
        return 1;
    }
}

} // namespace norva
