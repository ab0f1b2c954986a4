#include "tools/setup-pack/OpenPack.h"

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"

namespace norva::setuppack {

std::unique_ptr<TLZMAArchive> OpenExistingPack(const std::string& fileName)
{
    if (!platform::FileExists(fileName))
        throw Exception(Format("Pack not found: %s", fileName.c_str()));
    return std::make_unique<TLZMAArchive>(fileName);
}

EntryTracker::EntryTracker(TLZMAArchive& archive, ProgressLine& progress) : archive_(archive)
{
    double total = 0;
    for (size_t i = 0; i < archive.FileMap().Count(); ++i)
        total += static_cast<double>(archive.FileMap().Items(i)->Size);
    archive.OnProgress = [this, total, &progress](TLZMAArchive& sender, TLZMAOperation, const TLZMAFileInfo* entry,
                                                  int64_t) {
        current_ = entry != nullptr ? entry->Name : std::string();
        progress.Show(sender.BytesProcessed, total, current_);
    };
}

EntryTracker::~EntryTracker()
{
    archive_.OnProgress = nullptr;
}

void EntryTracker::Run(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const std::exception& error) {
        // The archive's own texts name their file in «»; the decoder's do not.
        if (current_.empty() || std::string(error.what()).find("«") != std::string::npos)
            throw;
        throw Exception(Format("%s: %s", current_.c_str(), error.what()));
    }
}

bool TestEveryEntry(TLZMAArchive& archive, ProgressLine& progress, const TLZMAFileInfo*& failed)
{
    EntryTracker tracker(archive, progress);
    failed = nullptr;
    bool sound = false;
    tracker.Run([&] { sound = archive.TestFiles(failed); });
    progress.Clear();
    return sound;
}

} // namespace norva::setuppack
