/*
 * Opens packs for the commands that read them and ties an archive's progress reports to the
 * progress line. TestEveryEntry installs the handler, runs the test and takes the handler off
 * again on return or exception.
 */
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

void ShowProgress(TLZMAArchive& archive, ProgressLine& progress)
{
    double total = 0;
    for (size_t i = 0; i < archive.FileMap().Count(); ++i)
        total += static_cast<double>(archive.FileMap().Items(i)->Size);
    // The total is copied because the handler outlives this call; the line is held by reference
    // and must outlive the handler.
    archive.OnProgress = [total, &progress](TLZMAArchive& sender, TLZMAOperation, const TLZMAFileInfo* entry, int64_t) {
        progress.Show(sender.BytesProcessed, total, entry != nullptr ? entry->Name : std::string());
    };
}

bool TestEveryEntry(TLZMAArchive& archive, ProgressLine& progress, const TLZMAFileInfo*& failed)
{
    ShowProgress(archive, progress);
    // The handler refers to the line, which may go before the archive.
    struct Shown {
        TLZMAArchive& archive;
        ProgressLine& progress;
        ~Shown()
        {
            archive.OnProgress = nullptr;
            progress.Clear();
        }
    } shown{archive, progress};
    // The result is computed before the guard's destructor detaches the handler and clears the
    // line.
    return archive.TestFiles(failed);
}

} // namespace norva::setuppack
