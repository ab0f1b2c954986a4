#include "pack/LzmaArchive.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/InterruptCleanup.h"
#include "tools/setup-pack/Commands.h"
#include "tools/setup-pack/SourceTree.h"

#include <cstdio>
#include <memory>
#include <random>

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

// A name beside the pack for it while it is written.
std::string UnfinishedName(const std::string& pack)
{
    std::random_device random;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.part", static_cast<unsigned>(random()));
    return pack + suffix;
}

} // namespace

void CreatePack(const Arguments& args, ProgressLine& progress)
{
    const auto taken = [&] { return Exception(Format("Pack already exists: %s", args.pack.c_str())); };
    // An existing pack is never touched: it would be opened, not replaced.
    if (platform::PathExists(args.pack))
        throw taken();
    // The pack takes its name only when whole, so that no kill, however it
    // comes, leaves half a pack under the name that a release would ship.
    const std::string unfinished = UnfinishedName(args.pack);
    const SourceTree tree = CollectSourceTree(args.directory, unfinished);
    std::unique_ptr<TLZMAArchive> archive = std::make_unique<TLZMAArchive>(unfinished);
    // Ctrl-C and the like leave no unfinished pack either.
    const platform::RemoveOnInterrupt removal(unfinished);
    try {
        Fill(*archive, args, tree, progress);
        archive.reset();
        if (!platform::MovePath(unfinished, args.pack))
            throw taken();
    } catch (...) {
        // Whatever got written is no pack anyone should use.
        archive.reset();
        platform::RemoveFile(unfinished);
        throw;
    }
}

} // namespace norva::setuppack
