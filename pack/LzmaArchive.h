#pragma once

#include "pack/DecodeJob.h"
#include "pack/ExtractionPlan.h"
#include "pack/LzmaCompressor.h"
#include "pack/FileMask.h"
#include "pack/LzmaDecompressor.h"
#include "pack/LzmaFileMap.h"
#include "pack/NewFile.h"
#include "pack/PackInput.h"
#include "pack/TargetTree.h"
#include "pack/WorkerPool.h"
#include "platform/File.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace norva {

class TLZMAArchive;
namespace pack {
class CompressJob;
class ContentBlocks;
}

// One item for TLZMAArchive::AddAll: a file compressed from sourcePath, or a
// folder with its own attributes and time.
struct TPackItem {
    std::string name;  // UTF-8, "\"-separated, as stored
    std::string sourcePath;
    bool directory = false;
    uint32_t attributes = 0;   // a folder's; a file's come from its source
    uint32_t dosDateTime = 0;  // a folder's
    // The time stored for a file instead of its source's own, when given.
    std::optional<uint32_t> fileDateTime;
};

// What a progress or error report is about.
enum TLZMAOperation { loCompress = 1, loExtract = 2, loMove = 3, loTest = 4 };

// Entry is null where a report concerns no entry; Position counts the entry's
// bytes done so far. A handler stops the running operation with Abort.
using TLZMAProgressEvent =
    std::function<void(TLZMAArchive& sender, TLZMAOperation operation, const TLZMAFileInfo* entry, int64_t position)>;
// Clearing raiseIt turns the error into a false result; multi-entry loops
// then go on with the next entry.
using TLZMAErrorEvent = std::function<void(TLZMAArchive& sender, TLZMAOperation operation, const TLZMAFileInfo* entry,
                                           const std::string& message, bool& raiseIt)>;

// A pack file: opened when the file exists, otherwise created empty. Lists,
// finds, tests and extracts entries; a pack created by this object can also
// be filled (AddFile, AddDirectory) and is written out by Flush or Close.
// The file stays open, exclusively, for the object's whole life; an existing
// pack is opened for reading only, so it may lie on read-only media.
//
// Extraction writes each file under a temporary name in its folder and gives
// it its name only when it is complete and its CRC matched; a failure or a
// cancel removes the temporary file. Below the target directory names are
// resolved without regard to letter case and links are never followed (the
// link policy is in platform/File.h); an entry that would lead through a link
// is refused like a name that leaves the target. Nothing is written onto the
// pack being read. A folder's stored date and attributes are set at EndRead,
// after the files have gone into it.
class TLZMAArchive {
public:
    explicit TLZMAArchive(const std::string& fileName);
    TLZMAArchive(const TLZMAArchive&) = delete;
    TLZMAArchive& operator=(const TLZMAArchive&) = delete;
    virtual ~TLZMAArchive();

    // --- reading ---------------------------------------------------------
    // In a solid pack every multi-entry operation restarts the one stream
    // here and must then read or skip every file entry in map order.
    virtual void BeginRead();
    // Sets the stored dates and attributes of the folders extracted since
    // BeginRead, deepest first.
    virtual void EndRead();

    // Extracts the entries whose names (directories with a trailing "\")
    // match the mask under destDir; answers how many were extracted.
    // With jobs above 1 the file entries of a per-entry pack are decoded on
    // that many worker threads, each into a new file of its own, while
    // everything else stays on the calling thread in map order: folders,
    // names and their checks, progress and error reports, cancelling. So the
    // tree, the reports and the first failure are those of one job. A solid
    // pack is one stream and is always read on the calling thread.
    int ExtractFiles(const std::string& destDir, const std::string& mask, bool withPaths, unsigned jobs = 1);
    // A refused or failed entry leaves nothing behind under destDir; a
    // directory created on the way to it stays.
    bool ExtractFileTo(const TLZMAFileInfo* entry, const std::string& destDir, bool withPaths);
    // targetName is a path in memory form; "\" in it count as separators.
    // Its folder is the caller's; only its last name is resolved as an entry's.
    bool ExtractFile(const TLZMAFileInfo* entry, const std::string& targetName);
    // Reads a file entry of a solid pack through without writing it.
    // Requires: a solid pack read in map order since BeginRead.
    void SkipFile(const TLZMAFileInfo* entry);
    // Tests the entries in map order as extraction would meet them: each
    // entry's content (CRC) and, before it, what extraction decides from the
    // map alone (PlanExtraction), without touching any target. False at the
    // first entry that either refuses, which failedEntry then names; it is
    // null after a pass. Decoding failures raise, failedEntry naming the
    // entry they met.
    bool TestFiles(const TLZMAFileInfo*& failedEntry);
    // The entry's content alone.
    bool TestFile(const TLZMAFileInfo* entry);

    // Only while a progress handler runs: stops the running operation; with a
    // message the stop is reported through DoError.
    void Abort(const std::string& message);
    // Reports through OnError, then raises norva::Exception(message) unless
    // the handler cleared raiseIt.
    void DoError(TLZMAOperation operation, const TLZMAFileInfo* entry, const std::string& message);
    virtual void DoProgress(TLZMAOperation operation, const TLZMAFileInfo* entry, int64_t position);

    // The source of every decompressor the archive creates.
    size_t ReadData(void* buffer, size_t count);

    // --- writing ---------------------------------------------------------
    // Entries can be added only to a pack that this object created.
    // Solid must be chosen before the first entry is added.
    void SetSolid(bool solid);
    // Level 1..4 for the entries compressed from now on (3 by default).
    void SetCompressionLevel(int level);
    int CompressionLevel() const { return compressionLevel_; }
    // Compresses a file under the given UTF-8 "\"-name; attributes are taken
    // from the source, and so is the time unless one is given. False when a
    // progress handler cancelled; the entry is then left out (per-entry pack)
    // or kept with the bytes that were compressed (solid pack, whose one
    // stream must stay in step).
    bool AddFile(const std::string& sourcePath, const std::string& name,
                 std::optional<uint32_t> dosDateTime = std::nullopt);
    void AddDirectory(const std::string& name, uint32_t attributes, uint32_t dosDateTime);
    // Adds the items in their order, as AddFile and AddDirectory would; false
    // when a progress handler cancelled (the file it cancelled and all after
    // it are left out). With jobs above 1 the files of a per-entry pack are
    // compressed on that many worker threads while the calling thread writes
    // them in order and runs every handler, so the pack, the reports and the
    // first failure are those of one job. A solid pack is one stream and is
    // always filled on the calling thread.
    bool AddAll(const std::vector<TPackItem>& items, unsigned jobs);

    // Writes header, streams and map when there are unsaved changes.
    void Flush();
    // Flush, then close the file.
    void Close();

    // --- state -----------------------------------------------------------
    const std::string& FileName() const { return fileName_; }
    TLzmaArchiveHeader& Header() { return *header_; }
    TLZMAFileMap& FileMap() { return header_->FileMap; }
    const TLZMAFileMap& FileMap() const { return header_->FileMap; }
    bool IsSolid() const { return header_->IsSolid(); }
    bool Modified() const { return modified_; }
    bool Cancelled() const { return cancelled_; }
    const std::string& CancelMessage() const { return cancelMessage_; }

    // Totals of decoded bytes (extract, skip, test) and of compressor input;
    // callers may zero them.
    double BytesProcessed = 0;
    double BytesCompressed = 0;

    TLZMAErrorEvent OnError;
    TLZMAProgressEvent OnProgress;

protected:
    const TLZMAFileInfo* CurrentEntry() const { return currentEntry_; }

    // What TestFiles asks of the entries besides their content: here the
    // checks of ExtractFiles with paths into an empty folder (names, the
    // folders and files they make).
    virtual std::unique_ptr<pack::ExtractionPlan> PlanExtraction() const;

    // The building blocks of extraction, in the order they are used.
    // The target tree under a root directory, kept for the running read.
    pack::TargetTree& TreeFor(const std::string& root);
    // The unsafe-name message through RefuseEntry; false.
    bool RefuseName(const TLZMAFileInfo* entry);
    // Reports a folder that could not be reached (a link gives the unsafe-name
    // message) through RefuseEntry; false.
    bool RefuseFolder(const TLZMAFileInfo* entry, const pack::TargetTree::Result& result);
    // Whether the name in the folder is the pack being read.
    bool IsThePack(pack::TargetFolder& folder, const std::string& name) const;
    // Decodes a file entry into a new file of that name in the folder (never
    // an existing name, never through a link), with its attributes and time.
    // Reports failures naming shownPath; false on any failure or cancel, and
    // then the new file is gone.
    bool DecodeToNewFile(const TLZMAFileInfo* entry, pack::TargetFolder& folder, const std::string& name,
                         const std::string& shownPath);
    // Decodes a file entry into the open new file and sets its time; the
    // progress reports and failures of DecodeToNewFile.
    bool DecodeInto(const TLZMAFileInfo* entry, platform::File& out, const std::string& shownPath);
    // DoError; when the handler goes on, a solid stream is read on to the
    // next entry's beginning (done bytes of this entry were decoded). False.
    bool RefuseEntry(const TLZMAFileInfo* entry, const std::string& message, uint64_t done);

private:
    enum class DecodeResult { Done, Cancelled, WriteFailed };

    // Sets the entry being read and clears it on every way out.
    class CurrentEntryScope {
    public:
        CurrentEntryScope(const TLZMAFileInfo*& slot, const TLZMAFileInfo* entry) : slot_(slot) { slot_ = entry; }
        ~CurrentEntryScope() { slot_ = nullptr; }
        CurrentEntryScope(const CurrentEntryScope&) = delete;
        CurrentEntryScope& operator=(const CurrentEntryScope&) = delete;

    private:
        const TLZMAFileInfo*& slot_;
    };

    void OpenArchive();
    void CreateArchive();
    void LoadMap(int64_t fileLength);
    [[noreturn]] void RaiseNotValid() const;

    // The decoder positioned at the entry's content; perEntry holds it in a per-entry pack.
    TLZMADecompressor& StartEntryStream(const TLZMAFileInfo* entry, std::unique_ptr<TLZMADecompressor>& perEntry);
    DecodeResult DecodeEntry(TLZMAOperation operation, const TLZMAFileInfo* entry, platform::File* target,
                             uint32_t& crc, uint64_t& done);
    // blocks.Next() of the entry's content; a decoding failure is raised
    // again naming the entry (RaiseForEntry).
    bool NextBlock(pack::ContentBlocks& blocks, const TLZMAFileInfo* entry) const;
    // Raises a failure met decoding the entry as its own class with the
    // entry's label in front; other failures as they are.
    [[noreturn]] void RaiseForEntry(const TLZMAFileInfo* entry, const std::exception_ptr& failure) const;
    void DiscardRest(const TLZMAFileInfo* entry, uint64_t done);
    int ExtractInOrder(const std::string& destDir, const std::string& mask, bool withPaths);
    int ExtractWithJobs(const std::string& destDir, const std::string& mask, bool withPaths, unsigned jobs);
    static bool Selected(const TLZMAFileInfo* entry, const std::string& mask);
    static std::string RootOf(const std::string& destDir);
    // The entry's folders and name below the root (PlacedPath, without the
    // folders when not withPaths); nothing for a refused name.
    static std::optional<std::vector<std::string>> TargetPath(const TLZMAFileInfo* entry, bool withPaths);
    // A job that decodes the entry into a new file in `where`, or none when
    // the entry is left to the calling thread.
    std::shared_ptr<pack::DecodeJob> MakeDecodeJob(const TLZMAFileInfo* entry, const platform::Directory* where);
    // The entry's turn once its job ran: the one-job checks and reports
    // around what the job decoded.
    bool FinishDecodeJob(const TLZMAFileInfo* entry, pack::DecodeJob& job, pack::TargetTree& tree,
                         std::vector<std::string> path);
    // Extracts the entry to the components below root.
    bool ExtractBelow(const TLZMAFileInfo* entry, const std::string& root, const std::vector<std::string>& components);
    bool ExtractDirectory(const TLZMAFileInfo* entry, pack::TargetTree& tree, const std::vector<std::string>& path);
    bool ExtractRegularFile(const TLZMAFileInfo* entry, pack::TargetTree& tree, std::vector<std::string> path);

    // Where a file entry goes: its folder and the name found or given there.
    struct FileTarget {
        pack::TargetFolder* folder = nullptr;  // valid until the tree's next Resolve
        std::string name;
        std::string shown;  // the path for messages
    };
    // Resolves the folder below the tree's root and the name in it, and
    // refuses what must not be written (a folder of that name, the pack).
    bool PlaceFile(const TLZMAFileInfo* entry, pack::TargetTree& tree, std::vector<std::string> path,
                   FileTarget& target);
    bool DecodeAndInstall(const TLZMAFileInfo* entry, const FileTarget& target);
    // The CRC check and the last progress report of a decoded entry.
    bool CheckDecoded(const TLZMAFileInfo* entry, uint32_t crc);
    // Gives the decoded file its name.
    bool Install(const TLZMAFileInfo* entry, pack::NewFile& file, const FileTarget& target);
    pack::SpareName TemporaryName();
    // Applies the folder fix-ups and lets the target trees go.
    void FinishTargets() noexcept;

    bool AddInOrder(const std::vector<TPackItem>& items);
    bool AddWithJobs(const std::vector<TPackItem>& items, unsigned jobs);
    // The file's turn: writes what its job compresses at the end of the data.
    bool WriteCompressed(const TPackItem& item, pack::CompressJob& job);
    void CheckCanAdd(const std::string& name) const;
    // Takes a per-entry stream written at the end of the data into the map.
    void AddWritten(std::unique_ptr<TLZMAFileInfo> entry);
    // Every write to the pack; raises the write error.
    void WriteAll(const void* buffer, size_t count);
    void WriteToPack(const void* buffer, size_t count);
    void CompressorProgress(int64_t delta);
    TLZMACompressor& Encoder(uint64_t expectedInput = UINT64_MAX);
    TLZMAFileInfo* LastFileEntry();
    bool MoveStreams(uint64_t& position);
    void WriteMap();

    int compressionLevel_ = 3;
    std::unique_ptr<TLzmaArchiveHeader> header_;
    platform::File file_;
    pack::PackInput input_{file_};
    std::string fileName_;
    bool inProgressEvent_ = false;
    TLZMAFileInfo* compressingEntry_ = nullptr;
    uint64_t compressedInput_ = 0;
    const TLZMAFileInfo* currentEntry_ = nullptr;
    uint64_t entryDelivered_ = 0;
    bool created_ = false;
    bool modified_ = false;
    uint64_t dataEnd_ = 0;
    std::unique_ptr<TLZMACompressor> compressor_;
    std::unique_ptr<TLZMADecompressor> decompressor_;
    bool cancelled_ = false;
    std::string cancelMessage_;
    std::optional<platform::FileId> packId_;
    bool reading_ = false;
    std::vector<std::unique_ptr<pack::TargetTree>> trees_;
    std::mt19937_64 temporaryNames_{std::random_device{}()};
};

} // namespace norva
