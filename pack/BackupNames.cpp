/*
 * Derives the temporary and backup names of an installed file by swapping its extension, and
 * recognises such backup names again. The recogniser must accept what BackupCandidate produces, so
 * the two have to change together.
 */
#include "pack/BackupNames.h"

#include "pack/TextCase.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"

#include <cctype>

namespace norva::pack {

std::string ChangeFileExt(const std::string& path, const std::string& extension)
{
    // Searching for the separator as well keeps a dot in a folder name from being taken for the
    // extension: "a.b/c" becomes "a.b/c.bkp".
    const size_t cut = path.find_last_of(std::string(".") + platform::kPathSeparator);
    if (cut != std::string::npos && path[cut] == '.')
        return path.substr(0, cut) + extension;
    return path + extension;
}

std::string TemporaryNameOf(const std::string& path)
{
    return ChangeFileExt(path, ".~~~");
}

std::string BackupCandidate(const std::string& path, unsigned index)
{
    return ChangeFileExt(path, index == 0 ? std::string(".bkp") : Format(".bk%X", index - 1));
}

bool IsBackupNameOf(const std::string& candidate, const std::string& fileName)
{
    const std::string stem = ChangeFileExt(fileName, "");
    // At least one character must follow ".bk": for "lib.dll" the stem is "lib", so "lib.bk" fails
    // and "lib.BK1f" passes.
    if (candidate.size() <= stem.size() + 3 || !SameText(candidate.substr(0, stem.size()), stem))
        return false;
    const std::string extension = candidate.substr(stem.size());
    if (!SameText(extension.substr(0, 3), ".bk"))
        return false;
    const std::string counter = extension.substr(3);
    if (SameText(counter, "p"))
        return true;
    // The counter is written without leading zeros.
    if (counter.size() > 1 && counter.front() == '0')
        return false;
    for (const char c : counter) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

} // namespace norva::pack
