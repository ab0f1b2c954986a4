// Filling a per-entry pack with worker threads: each file is compressed into
// a stream of its own on a worker, with the same settings as on one thread,
// while the calling thread writes the streams in map order, each at the end
// of the data, and reports progress, errors and cancelling in that order. So
// the pack is the same byte for byte for any number of jobs.

#include "pack/LzmaArchive.h"

#include "pack/CompressJob.h"
#include "pack/WorkerPool.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <deque>

namespace norva {

namespace {

// Files taken ahead of the one being written, per job. One that waits to
// start costs little; what its output may hold, the budget below bounds.
constexpr size_t kAheadPerJob = 64;
constexpr size_t kMaxAhead = 1024;
// The output that files compressed ahead of their turns may hold, per job.
// Enough for the workers to run on far ahead while one long file is written,
// and as much as the count of files ahead let them hold before.
constexpr uint64_t kHeldPerJob = 16 << 20;
constexpr uint64_t kMaxHeld = 256 << 20;
// As often as the one-thread encoder reports.
constexpr auto kProgressInterval = std::chrono::milliseconds(250);

struct Taken {
    const TPackItem* item;
    std::unique_ptr<pack::CompressJob> job;  // none for a folder
    pack::WorkerPool::Ticket ticket = 0;
};

} // namespace

bool TLZMAArchive::AddAll(const std::vector<TPackItem>& items, unsigned jobs)
{
    return jobs > 1 && !IsSolid() ? AddWithJobs(items, jobs) : AddInOrder(items);
}

bool TLZMAArchive::AddInOrder(const std::vector<TPackItem>& items)
{
    for (const TPackItem& item : items) {
        if (item.directory)
            AddDirectory(item.name, item.attributes, item.dosDateTime);
        else if (!AddFile(item.sourcePath, item.name, item.fileDateTime))
            return false;
    }
    return true;
}

bool TLZMAArchive::AddWithJobs(const std::vector<TPackItem>& items, unsigned jobs)
{
    const size_t ahead = std::min(kMaxAhead, kAheadPerJob * jobs);
    std::deque<Taken> taken;
    size_t filesTaken = 0;
    pack::WorkerPool pool(jobs, ahead, std::min(kMaxHeld, kHeldPerJob * jobs));
    const pack::StopJobsOnExit stopJobs(taken);
    const auto takeTurn = [&] {
        // Taken off only afterwards, so that a failure still stops its job.
        const Taken& next = taken.front();
        bool added = true;
        if (next.job) {
            pool.Due(next.ticket);
            added = WriteCompressed(*next.item, *next.job);
            --filesTaken;
        } else {
            AddDirectory(next.item->name, next.item->attributes, next.item->dosDateTime);
        }
        taken.pop_front();
        return added;
    };
    for (const TPackItem& item : items) {
        Taken next{&item, nullptr};
        if (!item.directory) {
            // The longest files start first, wherever they stand: the largest
            // one started last would go on alone after all the others. A
            // size that cannot be told is the job's own failure to report.
            const uint64_t size = platform::FileSize(item.sourcePath).value_or(0);
            next.job = std::make_unique<pack::CompressJob>(item.sourcePath, item.name, compressionLevel_);
            next.ticket = pool.Post([job = next.job.get()] { job->Run(); }, size, pack::CompressJob::OutputBound(size));
            ++filesTaken;
        }
        taken.push_back(std::move(next));
        while (filesTaken >= ahead) {
            if (!takeTurn())
                return false;
        }
    }
    while (!taken.empty()) {
        if (!takeTurn())
            return false;
    }
    return true;
}

bool TLZMAArchive::WriteCompressed(const TPackItem& item, pack::CompressJob& job)
{
    using State = pack::CompressJob::State;
    const std::string& name = item.name;
    CheckCanAdd(name);
    cancelled_ = false;
    // Reports name the entry while its stream is written; the rest of it is
    // known once the source was read to its end.
    auto entry = std::make_unique<TLZMAFileInfo>();
    entry->Name = name;
    entry->Offset = dataEnd_;
    if (!file_.Seek(static_cast<int64_t>(dataEnd_)))
        throw EWriteError(kStreamWriteError);
    uint64_t reported = 0;
    auto lastReport = std::chrono::steady_clock::now();
    const auto report = [&](bool force) {
        const uint64_t consumed = job.Consumed();
        const auto now = std::chrono::steady_clock::now();
        if (consumed == reported || (!force && now - lastReport < kProgressInterval))
            return;
        lastReport = now;
        BytesCompressed += static_cast<double>(consumed - reported);
        reported = consumed;
        DoProgress(loCompress, entry.get(), static_cast<int64_t>(consumed));
    };
    std::vector<std::vector<uint8_t>> output;
    State state = State::Working;
    while (state == State::Waiting || state == State::Working) {
        state = job.Take(kProgressInterval, output);
        for (const std::vector<uint8_t>& piece : output) {
            WriteAll(piece.data(), piece.size());
            entry->PackedSize += piece.size();
        }
        output.clear();
        if (state != State::Failed)
            report(state == State::Done);
        if (cancelled_) {
            // Let go only once ended: its worker may still hold it.
            job.Stop();
            job.WaitEnded();
            return false;  // the space is taken by the next entry
        }
    }
    if (state == State::Failed)
        std::rethrow_exception(job.Error());
    const TLZMAFileInfo& read = *job.Entry();
    entry->Attributes = read.Attributes;
    entry->DateTime = item.fileDateTime.value_or(read.DateTime);
    entry->Size = read.Size;
    entry->CRC = read.CRC;
    AddWritten(std::move(entry));
    return true;
}

} // namespace norva
