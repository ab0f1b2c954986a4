// Extraction of a per-entry pack with worker threads: the workers decode
// file entries into new files without names, made in the target's root
// folder, while the calling thread takes each entry's turn in map order and
// does there exactly what extraction on one thread does (the same folders
// made at the same moment, the same checks, reports and names), except that
// the decoding it waits for is already under way. n jobs are n workers; the
// calling thread decodes nothing itself, since taking work off the workers
// made the threads wait for each other at almost every small file.

#include "pack/LzmaArchive.h"

#include "pack/ArchiveMessages.h"
#include "pack/WorkerPool.h"
#include "platform/Format.h"
#include "platform/OpenFiles.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace norva {

namespace {

// File entries taken ahead of the one whose turn it is, per job (folders
// cost nothing ahead): enough to keep every worker busy while the calling
// thread names files, and the calling thread busy while a worker is held up
// (a window of 16 made one of them sleep every dozen small files). Each holds
// an open file once decoded and at most a small stream, so the count is
// bounded too.
constexpr size_t kAheadPerJob = 64;
constexpr size_t kMaxAhead = 256;
// Open files left outside the window: the process's own (the pack, folders,
// the caller's) and the batches of named files being closed.
constexpr size_t kFilesOutsideWindow = 128;
constexpr auto kProgressInterval = std::chrono::milliseconds(50);

struct Taken {
    const TLZMAFileInfo* entry;
    std::shared_ptr<pack::DecodeJob> job;  // none: the entry's turn does it all
    std::vector<std::string> path;         // below the root, for a job
};

// Stops the job and waits for its end, so that it can be let go: a worker
// may hold it, or the pool may still have it waiting.
void EndJob(pack::DecodeJob& job, pack::WorkerPool& pool)
{
    using State = pack::DecodeJob::State;
    job.Stop();
    // A stopped job that has not started ends at once when it runs.
    while (job.WaitFor(std::chrono::milliseconds(0)) == State::Waiting && pool.RunOne()) {
    }
    job.WaitEnded();
}

// Jobs posted to the pool together: a worker is woken, and sets up its
// decoder, once for a run of small files rather than for each. A batch is
// posted when it holds 8 jobs or 64 KiB of streams (a stream the job reads
// itself is longer), and when one of its jobs is due. Batches with more to
// decode start first, wherever they stand in the map: a long entry started
// last would go on alone after all the others.
class JobBatch {
public:
    void Add(std::shared_ptr<pack::DecodeJob> job, const TLZMAFileInfo& entry, pack::WorkerPool& pool)
    {
        jobs_.push_back(std::move(job));
        packed_ += entry.PackedSize;
        if (jobs_.size() >= kMaxJobs || packed_ >= kMaxPacked)
            Post(pool);
    }
    // The job's turn has come: its batch is posted if it was not, and goes
    // before every other.
    void Due(const pack::DecodeJob* job, pack::WorkerPool& pool)
    {
        if (std::any_of(jobs_.begin(), jobs_.end(), [job](const auto& held) { return held.get() == job; }))
            Post(pool);
        const auto posted = tickets_.find(job);
        pool.Due(posted->second);
        tickets_.erase(posted);
    }

private:
    static constexpr size_t kMaxJobs = 8;
    static constexpr uint64_t kMaxPacked = pack::DecodeJob::kHandedOverStream;

    void Post(pack::WorkerPool& pool)
    {
        const pack::WorkerPool::Ticket ticket = pool.Post(
            [jobs = jobs_] {
                TLZMADecompressor decoder;
                for (const std::shared_ptr<pack::DecodeJob>& job : jobs)
                    job->Run(decoder);
            },
            packed_);
        for (const std::shared_ptr<pack::DecodeJob>& job : jobs_)
            tickets_.emplace(job.get(), ticket);
        jobs_.clear();
        packed_ = 0;
    }

    std::vector<std::shared_ptr<pack::DecodeJob>> jobs_;
    uint64_t packed_ = 0;
    // The batch of each posted job whose turn has not come.
    std::unordered_map<const pack::DecodeJob*, pack::WorkerPool::Ticket> tickets_;
};

// Installed files, closed on a worker a batch at a time: closing a file
// written a moment ago is a system call of its own, and the calling thread,
// which names every file, is the one that the others wait for. Where an
// open file's name cannot be taken over, a later entry of the same name
// could not replace it, so each is closed at once.
class ClosingFiles {
public:
    void Add(pack::NewFile file, pack::WorkerPool& pool)
    {
        if (!platform::kOpenFilesCanBeReplaced)
            return;  // the file closes as it goes
        batch_->push_back(std::move(file));
        if (batch_->size() < kBatch)
            return;
        // Before any decoding: the files it closes count against the limit.
        // A batch the pool drops unstarted is closed as it goes.
        pool.Post([files = std::move(batch_)] { files->clear(); }, pack::WorkerPool::kFirst);
        batch_ = std::make_shared<std::vector<pack::NewFile>>();
    }

private:
    static constexpr size_t kBatch = 32;
    std::shared_ptr<std::vector<pack::NewFile>> batch_ = std::make_shared<std::vector<pack::NewFile>>();
};

// The file entries to take ahead for jobs workers; 0 when too few files may be
// open for them to wait for their turns. Open files run up to twice the
// window: the files waiting for their names, and as many named ones that
// wait to be closed while the workers catch up.
size_t Window(unsigned jobs)
{
    const size_t limit = platform::OpenFileLimit();
    const size_t files = limit > kFilesOutsideWindow ? (limit - kFilesOutsideWindow) / 2 : 0;
    const size_t window = std::min({kMaxAhead, kAheadPerJob * jobs, files});
    return window >= jobs ? window : 0;
}

} // namespace

int TLZMAArchive::ExtractWithJobs(const std::string& destDir, const std::string& mask, bool withPaths, unsigned jobs)
{
    const size_t ahead = Window(jobs);
    if (ahead == 0)
        return ExtractInOrder(destDir, mask, withPaths);
    pack::TargetTree& tree = TreeFor(RootOf(destDir));
    // New files are made in the root, so that folders below it are still
    // made in map order; a root that cannot be opened leaves every entry to
    // its turn, which reports it.
    const platform::Directory* root = tree.RootHandle(true);

    std::deque<Taken> taken;
    size_t jobsTaken = 0;
    pack::WorkerPool pool(jobs, ahead);
    JobBatch batch;
    ClosingFiles closing;
    const pack::StopJobsOnExit stopJobs(taken);
    int count = 0;
    const auto takeTurn = [&] {
        // Taken off only afterwards, so that a failure still stops its job.
        Taken& next = taken.front();
        bool extracted = false;
        if (next.job) {
            batch.Due(next.job.get(), pool);
            extracted = FinishDecodeJob(next.entry, *next.job, tree, std::move(next.path));
            EndJob(*next.job, pool);
            if (next.job->File().IsOpen())
                closing.Add(std::move(next.job->File()), pool);
            --jobsTaken;
        } else {
            extracted = ExtractFileTo(next.entry, destDir, withPaths);
        }
        taken.pop_front();
        count += extracted ? 1 : 0;
    };
    for (size_t i = 0; i < FileMap().Count() && !cancelled_; ++i) {
        const TLZMAFileInfo* entry = FileMap().Items(i);
        if (!Selected(entry, mask))
            continue;
        Taken next{entry, nullptr, {}};
        // A refused name costs its turn no decoding.
        if (auto path = TargetPath(entry, withPaths)) {
            next.job = MakeDecodeJob(entry, root);
            next.path = std::move(*path);
        }
        if (next.job) {
            batch.Add(next.job, *entry, pool);
            ++jobsTaken;
        }
        taken.push_back(std::move(next));
        while (jobsTaken >= ahead && !cancelled_)
            takeTurn();
    }
    while (!taken.empty() && !cancelled_)
        takeTurn();
    return count;
}

std::shared_ptr<pack::DecodeJob> TLZMAArchive::MakeDecodeJob(const TLZMAFileInfo* entry,
                                                             const platform::Directory* where)
{
    // Folders and empty files cost their turn no decoding.
    if (where == nullptr || entry->IsDirectory() || entry->Size == 0)
        return nullptr;
    std::vector<uint8_t> packed;
    if (entry->PackedSize <= pack::DecodeJob::kHandedOverStream) {
        packed.resize(static_cast<size_t>(entry->PackedSize));
        input_.Seek(entry->Offset);
        const int64_t n = input_.Read(packed.data(), packed.size());
        // A stream that cannot be read is left to the job, which meets the
        // failure again and reports it in its turn.
        packed.resize(n > 0 ? static_cast<size_t>(n) : 0);
    }
    return std::make_shared<pack::DecodeJob>(*entry, *where, TemporaryName(), file_, std::move(packed));
}

bool TLZMAArchive::FinishDecodeJob(const TLZMAFileInfo* entry, pack::DecodeJob& job, pack::TargetTree& tree,
                                   std::vector<std::string> path)
{
    using State = pack::DecodeJob::State;
    FileTarget target;
    if (!PlaceFile(entry, tree, std::move(path), target)) {
        job.Stop();
        return false;
    }
    // A root that took no new file may have a folder below it that does.
    if (job.WaitStarted() == State::CannotCreate)
        return DecodeAndInstall(entry, target);

    CurrentEntryScope scope(currentEntry_, entry);
    DoProgress(loExtract, entry, 0);
    uint64_t reported = 0;
    State state = State::Writing;
    while (!cancelled_) {
        state = job.WaitFor(kProgressInterval);
        const uint64_t decoded = job.Decoded();
        BytesProcessed += static_cast<double>(decoded - reported);
        const bool progressed = decoded != reported;
        reported = decoded;
        // As on one thread, where every block written is reported, the last
        // one too, and a block that could not be written is not.
        if (progressed && (state == State::Writing || state == State::Done))
            DoProgress(loExtract, entry, static_cast<int64_t>(decoded));
        if (state != State::Writing)
            break;
    }
    if (cancelled_) {
        job.Stop();
        return false;
    }
    switch (state) {
    case State::Failed:
        RaiseForEntry(entry, job.Error());
    case State::WriteFailed:
        return RefuseEntry(entry, Format(kCannotWriteFile, target.shown.c_str()), reported);
    case State::Done:
        return CheckDecoded(entry, job.Crc()) && Install(entry, job.File(), target);
    default:
        return false;
    }
}

} // namespace norva
