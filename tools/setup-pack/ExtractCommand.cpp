/*
 * Unpacks a whole pack below a target folder. The pack is opened before the folder is made, so a
 * pack that fails to open leaves no new folder behind.
 */
#include "config/PathUtils.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "tools/setup-pack/Commands.h"
#include "tools/setup-pack/OpenPack.h"

namespace norva::setuppack {

void ExtractPack(const Arguments& args, ProgressLine& progress)
{
    const auto archive = OpenExistingPack(args.pack);
    // Made absolute first: a bare relative name has no parent to build on.
    if (!ForceDirs(platform::FullPath(args.directory)))
        throw Exception(Format("Cannot create directory %s", args.directory.c_str()));
    ShowProgress(*archive, progress);
    const int extracted = archive->ExtractFiles(args.directory, "*.*", true, args.jobs);
    // Fewer entries than the file map holds is a failure, though what was unpacked stays.
    if (static_cast<size_t>(extracted) != archive->FileMap().Count())
        throw Exception(Format("Only %d of %zu entries were extracted", extracted, archive->FileMap().Count()));
}

} // namespace norva::setuppack
