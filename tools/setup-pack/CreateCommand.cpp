#include "pack/LzmaArchive.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/InterruptCleanup.h"
#include "tools/setup-pack/Commands.h"
#include "tools/setup-pack/SourceTree.h"

#include <memory>

namespace norva::setuppack {

namespace {

void Fill(TLZMAArchive& archive, const Arguments& args, const SourceTree& tree, ProgressLine& progress)
{
    const auto total = static_cast<double>(tree.bytes);
    archive.SetSolid(args.solid);
    archive.SetCompressionLevel(args.level);
    archive.OnProgress = [&](TLZMAArchive& sender, TLZMAOperation, const TLZMAFileInfo* entry, int64_t) {
        progress.Show(sender.BytesCompressed, total, entry != nullptr ? entry->Name : std::string());
    };
    archive.AddAll(tree.items, args.jobs);
    archive.Close();
}

} // namespace

void CreatePack(const Arguments& args, ProgressLine& progress)
{
    // An existing pack is never touched: it would be opened, not replaced.
    if (platform::PathExists(args.pack))
        throw Exception(Format("Pack already exists: %s", args.pack.c_str()));
    const SourceTree tree = CollectSourceTree(args.directory, args.pack);
    std::unique_ptr<TLZMAArchive> archive = std::make_unique<TLZMAArchive>(args.pack);
    // Ctrl-C and the like must not leave a half-written pack either.
    const platform::RemoveOnInterrupt unfinished(args.pack);
    try {
        Fill(*archive, args, tree, progress);
    } catch (...) {
        // Whatever got written is no pack anyone should use.
        archive.reset();
        platform::RemoveFile(args.pack);
        throw;
    }
}

} // namespace norva::setuppack
