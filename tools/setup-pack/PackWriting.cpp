/*
 * Fills a new pack from a source tree in one pass: settings first, then the entries, then the
 * close. The progress handler doubles as the place where a stop request is noticed, since it runs
 * while AddAll works.
 */
#include "tools/setup-pack/PackWriting.h"

#include "pack/LzmaArchive.h"

namespace norva::setuppack {

bool WritePack(const std::string& file, const SourceTree& tree, const Arguments& args, ProgressLine& progress,
               const std::function<bool()>& stop)
{
    TLZMAArchive archive(file);
    const auto total = static_cast<double>(tree.bytes);
    archive.SetSolid(args.solid);
    archive.SetCompressionLevel(args.level);
    archive.OnProgress = [&](TLZMAArchive& sender, TLZMAOperation, const TLZMAFileInfo* entry, int64_t) {
        progress.Show(sender.BytesCompressed, total, entry != nullptr ? entry->Name : std::string());
        // An empty stop function means the filling cannot be interrupted.
        if (stop && stop())
            sender.Abort({});
    };
    const bool whole = archive.AddAll(tree.items, args.jobs);
    archive.Close();
    progress.Clear();
    return whole;
}

} // namespace norva::setuppack
