/*
 * Opens a pack, loads its file map and extracts, skips or tests entries by decoding them block by
 * block and comparing CRCs. In a solid pack one stream holds all contents, so entries are read in
 * map order and the bytes of a refused or unselected one are decoded too; otherwise an entry has a
 * stream at its own offset. BeginRead and EndRead frame a read of several entries. ExtractFiles
 * leads through ExtractFileTo and ExtractBelow to a temporary file that takes its name last.
 * Refusals go to DoError, whose handler may let the work go on.
 */
#include "pack/LzmaArchive.h"

#include "config/PathUtils.h"
#include "pack/ArchiveMessages.h"
#include "pack/ContentBlocks.h"
#include "pack/EntryName.h"
#include "pack/FileMask.h"
#include "pack/LzmaErrors.h"
#include "pack/MapReader.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"

#include <algorithm>
#include <lzma.h>
#include <vector>

namespace norva {

namespace {

constexpr size_t kBlockSize = 65536;
constexpr uint64_t kTailViewLimit = 0x7FFFFFFF;

// The map is decoded from a stream whose declared MapSize nobody vouches for.
// Real maps (records of distinct names) compress far less than 1:1024, so a
// larger claim, or a stream that yields more than that, marks a broken or
// hostile file. The map is parsed as it is decoded: what stays in memory is
// the entries it really holds, never the size its header claims.
constexpr uint64_t kMaxMapExpansion = 1024;
constexpr uint64_t kMapSizeSlack = 1 << 20;

// ExtractFiles of every entry with paths, as setup-pack extract and setup -e
// run it.
class WholePackPlan : public pack::ExtractionPlan {
public:
    bool Admit(const TLZMAFileInfo& entry) override
    {
        // The tree keeps what was admitted before, so a file "a" followed by an entry "a\b" is
        // refused at the second one: "a" cannot be a folder as well.
        const auto path = pack::PlacedPath(entry.Name, entry.Name, entry.IsDirectory());
        return path && tree_.Place(*path, entry.IsDirectory());
    }

private:
    pack::PlannedTree tree_;
};

} // namespace

TLZMAArchive::TLZMAArchive(const std::string& fileName)
    : header_(std::make_unique<TLzmaArchiveHeader>()), fileName_(platform::FullPath(fileName))
{
    if (platform::FileExists(fileName_))
        OpenArchive();
    else
        CreateArchive();
}

TLZMAArchive::~TLZMAArchive()
{
    // A destructor cannot report; callers that care about a failed flush call Close.
    try {
        Close();
    } catch (...) {
    }
}

void TLZMAArchive::Close()
{
    if (modified_ && file_.IsOpen())
        Flush();
    file_.Close();
}

void TLZMAArchive::RaiseNotValid() const
{
    throw Exception(Format(kNotValidPack, fileName_.c_str()));
}

void TLZMAArchive::OpenArchive()
{
    // Reading needs no write access: packs may lie on read-only media.
    platform::OpenFailure failure = platform::OpenFailure::None;
    file_ = platform::File::Open(fileName_, platform::OpenMode::ReadExclusive, &failure);
    if (failure == platform::OpenFailure::HeldByAnother)
        throw EFileHeldError(Format(kCannotOpenFile, fileName_.c_str()));
    if (!file_.IsOpen())
        throw EFCreateError(Format(kCannotOpenFile, fileName_.c_str()));
    // IsThePack compares this identity with an extraction target, which finds the pack under
    // another spelling of its path too.
    packId_ = file_.Id();
    const int64_t length = file_.Size();
    if (length < 0)
        throw EReadError(kStreamReadError);
    if (length == 0)
        RaiseNotValid();
    std::vector<uint8_t> head(static_cast<size_t>(std::min<int64_t>(length, kBlockSize)));
    if (!file_.Seek(0) || file_.Read(head.data(), head.size()) != static_cast<int64_t>(head.size()))
        throw EReadError(kStreamReadError);
    // LoadFromBuffer gets no length, so Validate, which does, has to accept the bytes first.
    if (!TLzmaArchiveHeader::Validate(head.data(), head.size()))
        RaiseNotValid();
    header_->LoadFromBuffer(head.data());
    LoadMap(length);
    modified_ = false;
}

void TLZMAArchive::LoadMap(int64_t fileLength)
{
    const auto length = static_cast<uint64_t>(fileLength);
    const uint64_t mapOffset = header_->MapOffset;
    // The offset is rounded down to a multiple of kTailViewLimit and then of kBlockSize:
    // 3000000000 becomes 2147483647 and then 2147418112, while an offset below the limit becomes
    // 0. The file may reach at most kTailViewLimit bytes past that start.
    const uint64_t viewStart = mapOffset / kTailViewLimit * kTailViewLimit / kBlockSize * kBlockSize;
    // The first test keeps the subtraction after it from wrapping, and the last one does so for
    // compressedLength.
    if (viewStart > length || length - viewStart > kTailViewLimit || mapOffset > length)
        RaiseNotValid();
    const uint64_t compressedLength = length - mapOffset;
    // With 1000 compressed bytes the header may claim up to 1000 * 1024 + 1048576 = 2072576. The
    // slack leaves room for a tiny map that happens to compress well.
    if (header_->MapSize > compressedLength * kMaxMapExpansion + kMapSizeSlack)
        RaiseNotValid();

    input_.Seek(mapOffset);
    // The map's size bounds the window: no match reaches back further than
    // the map goes, so a small map costs a small window.
    TLZMADecompressor decoder([this](void* buffer, size_t count) { return ReadData(buffer, count); },
                              header_->MapSize);
    pack::MapReader map(decoder, header_->MapSize, kMaxMapExpansion, kMapSizeSlack, [this] { RaiseNotValid(); });
    if (!header_->FileMap.Load(map, header_->Version))
        RaiseNotValid();
    map.Drain();
}

void TLZMAArchive::BeginRead()
{
    reading_ = true;
    cancelled_ = false;
    cancelMessage_.clear();
    if (!IsSolid())
        return;
    // Reading moves the file position that an unfinished solid stream writes at.
    if (modified_)
        Flush();
    // Without a decoder StartEntryStream builds a new one at the first content byte, so a solid
    // read begins with the first entry again.
    compressor_.reset();
    decompressor_.reset();
    input_.Seek(header_->HeaderSize());
}

void TLZMAArchive::EndRead()
{
    reading_ = false;
    FinishTargets();
}

// Folder times and attributes are applied last, because a file made in a folder afterwards would
// change its time again. This runs on failure paths too, so the folders made until then are
// finished, and being noexcept it cannot replace the exception under way.
void TLZMAArchive::FinishTargets() noexcept
{
    for (const auto& tree : trees_)
        tree->ApplyFixups();
    trees_.clear();
}

// One tree per root collects the fixups of its folders until FinishTargets. Roots are compared in
// normal form, so two spellings share a tree. The trees are held by pointer, so a returned
// reference stays valid when the list grows, but not after FinishTargets.
pack::TargetTree& TLZMAArchive::TreeFor(const std::string& root)
{
    const std::string normal = pack::TargetTree::NormalRoot(root);
    for (const auto& tree : trees_) {
        if (tree->Root() == normal)
            return *tree;
    }
    trees_.push_back(std::make_unique<pack::TargetTree>(root));
    return *trees_.back();
}

size_t TLZMAArchive::ReadData(void* buffer, size_t count)
{
    // A read stops at the end of the file by itself; an entry of a per-entry
    // pack also stops at the end of its own stream.
    if (currentEntry_ != nullptr && !IsSolid()) {
        const uint64_t left = currentEntry_->PackedSize > entryDelivered_ ? currentEntry_->PackedSize - entryDelivered_ : 0;
        count = static_cast<size_t>(std::min<uint64_t>(count, left));
    }
    if (count == 0)
        return 0;
    const int64_t n = input_.Read(buffer, count);
    if (n < 0)
        throw EReadError(kStreamReadError);
    entryDelivered_ += static_cast<uint64_t>(n);
    return static_cast<size_t>(n);
}

// Has an effect only from within an OnProgress handler. An empty message cancels quietly; any
// other is also reported through DoError once the handler has returned.
void TLZMAArchive::Abort(const std::string& message)
{
    if (!inProgressEvent_)
        return;
    cancelled_ = true;
    cancelMessage_ = message;
}

// Without a handler this throws. A handler may clear raiseIt, and then the caller gets control
// back and has to deal with the entry it gave up.
void TLZMAArchive::DoError(TLZMAOperation operation, const TLZMAFileInfo* entry, const std::string& message)
{
    bool raiseIt = true;
    if (OnError)
        OnError(*this, operation, entry, message, raiseIt);
    if (raiseIt)
        throw Exception(message);
}

// cancelled_ is cleared at the start of an event, so callers test it right after the call. It
// stays set when the error handler declines to raise the cancel message, so the operation ends
// either way. The flag that Abort looks at is cleared on an exception as well.
void TLZMAArchive::DoProgress(TLZMAOperation operation, const TLZMAFileInfo* entry, int64_t position)
{
    inProgressEvent_ = true;
    cancelled_ = false;
    try {
        if (OnProgress)
            OnProgress(*this, operation, entry, position);
    } catch (...) {
        inProgressEvent_ = false;
        throw;
    }
    inProgressEvent_ = false;
    if (cancelled_ && !cancelMessage_.empty())
        DoError(operation, entry, cancelMessage_);
}

// Returns the shared decoder for a solid pack, which goes on where the last entry ended, or a new
// one that perEntry owns, so the reference must not outlive the caller's pointer. A caller whose
// pack is not solid sets currentEntry_ beforehand, as ReadData caps its reads by that entry.
TLZMADecompressor& TLZMAArchive::StartEntryStream(const TLZMAFileInfo* entry, std::unique_ptr<TLZMADecompressor>& perEntry)
{
    const auto reader = [this](void* buffer, size_t count) { return ReadData(buffer, count); };
    if (IsSolid()) {
        if (modified_)
            Flush();
        // Reading without BeginRead starts the one stream at its beginning.
        if (!decompressor_) {
            input_.Seek(header_->HeaderSize());
            decompressor_ = std::make_unique<TLZMADecompressor>(reader);
        }
        return *decompressor_;
    }
    input_.Seek(entry->Offset);
    entryDelivered_ = 0;
    perEntry = std::make_unique<TLZMADecompressor>(reader, entry->Size);
    return *perEntry;
}

TLZMAArchive::DecodeResult TLZMAArchive::DecodeEntry(TLZMAOperation operation, const TLZMAFileInfo* entry,
                                                     platform::File* target, uint32_t& crc, uint64_t& done)
{
    crc = 0;
    done = 0;
    if (entry->Size == 0)
        return DecodeResult::Done;  // nothing to decode, and the stream need not even exist
    std::unique_ptr<TLZMADecompressor> perEntry;
    pack::ContentBlocks blocks(StartEntryStream(entry, perEntry), entry->Size);
    while (NextBlock(blocks, entry)) {
        // Counted before the write: the stream has moved past these bytes
        // even when they cannot be written.
        crc = blocks.Crc();
        done = blocks.Done();
        BytesProcessed += static_cast<double>(blocks.Length());
        if (target != nullptr && !blocks.WriteTo(*target))
            return DecodeResult::WriteFailed;
        // A cancel here leaves a solid stream in the middle of the entry, so reading on takes a
        // new BeginRead.
        DoProgress(operation, entry, static_cast<int64_t>(done));
        if (cancelled_)
            return DecodeResult::Cancelled;
    }
    return DecodeResult::Done;
}

bool TLZMAArchive::NextBlock(pack::ContentBlocks& blocks, const TLZMAFileInfo* entry) const
{
    try {
        return blocks.Next();
    } catch (...) {
        RaiseForEntry(entry, std::current_exception());
    }
}

void TLZMAArchive::RaiseForEntry(const TLZMAFileInfo* entry, const std::exception_ptr& failure) const
{
    // A damaged stream says only what went wrong; the user needs to know where.
    const std::string label = FileMap().Label(*entry);
    // Rethrowing lets the handlers choose by type: these three come out as the same type with the
    // entry's label added, and others pass through unchanged.
    try {
        std::rethrow_exception(failure);
    } catch (const ECompressDataError& error) {
        throw ECompressDataError(label, error);
    } catch (const ECompressInternalError& error) {
        throw ECompressInternalError(label, error);
    } catch (const EReadError& error) {
        throw EReadError(label + ": " + error.what());
    }
}

// done is what the stream has already passed. If the write of the first block of a 200000-byte
// entry fails, done is 65536 and the other 134464 bytes are decoded as blocks of 65536, 65536 and
// 3392. Their CRC is not looked at. For a solid pack StartEntryStream gives back the running
// decoder, so this carries on from there.
void TLZMAArchive::DiscardRest(const TLZMAFileInfo* entry, uint64_t done)
{
    if (!IsSolid() || entry->IsDirectory() || done >= entry->Size)
        return;
    std::unique_ptr<TLZMADecompressor> unused;
    pack::ContentBlocks blocks(StartEntryStream(entry, unused), entry->Size - done);
    while (NextBlock(blocks, entry))
        BytesProcessed += static_cast<double>(blocks.Length());
}

// Returns false so that a caller can return the refusal itself. done must be 0 when decoding has
// not begun and the full size when it has finished, or the next entry of a solid pack would start
// at the wrong byte.
bool TLZMAArchive::RefuseEntry(const TLZMAFileInfo* entry, const std::string& message, uint64_t done)
{
    DoError(loExtract, entry, message);
    // The handler chose to go on: the next entry of a solid pack must find
    // the one stream at its own beginning.
    DiscardRest(entry, done);
    return false;
}

bool TLZMAArchive::RefuseName(const TLZMAFileInfo* entry)
{
    return RefuseEntry(entry, Format(kUnsafeEntryName, entry->Name.c_str()), 0);
}

bool TLZMAArchive::RefuseFolder(const TLZMAFileInfo* entry, const pack::TargetTree::Result& result)
{
    // A link on the way may lead out of the target, so it is reported like an unsafe name.
    if (result.problem == pack::TargetTree::Problem::Link)
        return RefuseName(entry);
    return RefuseEntry(entry, Format(kCannotCreateDirectory, result.failedPath.c_str()), 0);
}

bool TLZMAArchive::IsThePack(pack::TargetFolder& folder, const std::string& name) const
{
    return packId_ && folder.Is(name, *packId_);
}

bool TLZMAArchive::ExtractFile(const TLZMAFileInfo* entry, const std::string& targetName)
{
    if (entry == nullptr)
        return false;
    if (!pack::IsSafeEntryName(entry->Name))
        return RefuseName(entry);
    const std::string target = StripBackslashes(platform::ToNativePath(targetName));
    const size_t slash = target.find_last_of(platform::kPathSeparator);
    if (slash == std::string::npos)
        return ExtractBelow(entry, ".", {target});
    // For "/file" the slash is at 0, and the max keeps "/" as the root instead of an empty string.
    return ExtractBelow(entry, target.substr(0, std::max<size_t>(slash, 1)), {target.substr(slash + 1)});
}

bool TLZMAArchive::ExtractFileTo(const TLZMAFileInfo* entry, const std::string& destDir, bool withPaths)
{
    if (entry == nullptr)
        return false;
    if (entry->IsDirectory() && !withPaths)
        return false;
    const auto path = TargetPath(entry, withPaths);
    if (!path)
        return RefuseName(entry);
    return ExtractBelow(entry, RootOf(destDir), *path);
}

std::string TLZMAArchive::RootOf(const std::string& destDir)
{
    // An empty directory means the current one, never the root of the drive.
    return destDir.empty() ? std::string(".") : platform::ToNativePath(destDir);
}

std::optional<std::vector<std::string>> TLZMAArchive::TargetPath(const TLZMAFileInfo* entry, bool withPaths)
{
    // The whole name is checked even when its folders are dropped afterwards, so "..\a.txt" is
    // refused without paths too.
    auto path = pack::PlacedPath(entry->Name, entry->Name, entry->IsDirectory());
    if (path && !withPaths && path->size() > 1)
        path->erase(path->begin(), path->end() - 1);
    return path;
}

bool TLZMAArchive::ExtractBelow(const TLZMAFileInfo* entry, const std::string& root,
                                const std::vector<std::string>& components)
{
    const auto extract = [&] {
        pack::TargetTree& tree = TreeFor(root);
        return entry->IsDirectory() ? ExtractDirectory(entry, tree, components)
                                    : ExtractRegularFile(entry, tree, components);
    };
    // Between BeginRead and EndRead the trees stay for the next entries, and EndRead finishes
    // them.
    if (reading_)
        return extract();
    // Outside a multi-entry read this one entry is the whole read.
    try {
        const bool extracted = extract();
        FinishTargets();
        return extracted;
    } catch (...) {
        FinishTargets();
        throw;
    }
}

bool TLZMAArchive::ExtractDirectory(const TLZMAFileInfo* entry, pack::TargetTree& tree,
                                    const std::vector<std::string>& path)
{
    const pack::TargetTree::Result found = tree.Resolve(path, true);
    if (found.folder == nullptr)
        return RefuseFolder(entry, found);
    tree.AddFixup(found.folder->Relative(), entry->DateTime, entry->Attributes);
    return true;
}

bool TLZMAArchive::ExtractRegularFile(const TLZMAFileInfo* entry, pack::TargetTree& tree, std::vector<std::string> path)
{
    FileTarget target;
    return PlaceFile(entry, tree, std::move(path), target) && DecodeAndInstall(entry, target);
}

bool TLZMAArchive::PlaceFile(const TLZMAFileInfo* entry, pack::TargetTree& tree, std::vector<std::string> path,
                             FileTarget& target)
{
    if (path.empty())
        return RefuseEntry(entry, Format(kCannotCreateTarget, tree.Root().c_str()), 0);
    const std::string wanted = std::move(path.back());
    path.pop_back();
    const pack::TargetTree::Result found = tree.Resolve(path, true);
    if (found.folder == nullptr)
        return RefuseFolder(entry, found);
    pack::TargetFolder& folder = *found.folder;
    const auto existing = folder.Find(wanted);
    target.folder = &folder;
    // The spelling on disk wins, so the existing file is replaced even when the entry spells its
    // name differently.
    target.name = existing ? existing->name : wanted;
    target.shown = folder.PathOf(target.name);
    if (existing && existing->kind == platform::EntryKind::Directory)
        return RefuseEntry(entry, Format(kCannotCreateTarget, target.shown.c_str()), 0);
    if (existing && IsThePack(folder, target.name))
        return RefuseEntry(entry, Format(kOverwritesPack, target.shown.c_str()), 0);
    return true;
}

bool TLZMAArchive::DecodeAndInstall(const TLZMAFileInfo* entry, const FileTarget& target)
{
    // The content goes into a temporary file in the target's folder, and the target is touched
    // only by Install, after the CRC was found right. A damaged entry therefore leaves an existing
    // file as it was.
    pack::NewFile out = pack::NewFile::Create(target.folder->Handle(), entry->Attributes, TemporaryName());
    if (!out.IsOpen())
        return RefuseEntry(entry, Format(kCannotCreateTarget, target.shown.c_str()), 0);
    if (!DecodeInto(entry, out.File(), target.shown))
        return false;
    return Install(entry, out, target);
}

bool TLZMAArchive::Install(const TLZMAFileInfo* entry, pack::NewFile& file, const FileTarget& target)
{
    // A taken name is replaced rather than written through, a link included.
    if (!file.Install(*target.folder, target.name, TemporaryName()))
        return RefuseEntry(entry, Format(kCannotCreateTarget, target.shown.c_str()), entry->Size);
    return true;
}

pack::SpareName TLZMAArchive::TemporaryName()
{
    return pack::SpareName(temporaryNames_());
}

bool TLZMAArchive::DecodeToNewFile(const TLZMAFileInfo* entry, pack::TargetFolder& folder, const std::string& name,
                                   const std::string& shownPath)
{
    platform::File out = folder.CreateFile(name, entry->Attributes);
    if (!out.IsOpen())
        return RefuseEntry(entry, Format(kCannotCreateTarget, shownPath.c_str()), 0);
    pack::PendingFile pending(folder, name);
    if (!DecodeInto(entry, out, shownPath))
        return false;
    out.Close();
    pending.Keep();
    return true;
}

bool TLZMAArchive::DecodeInto(const TLZMAFileInfo* entry, platform::File& out, const std::string& shownPath)
{
    CurrentEntryScope scope(currentEntry_, entry);
    DoProgress(loExtract, entry, 0);
    if (cancelled_)
        return false;
    uint32_t crc = 0;
    uint64_t done = 0;
    switch (DecodeEntry(loExtract, entry, &out, crc, done)) {
    case DecodeResult::Cancelled:
        return false;
    case DecodeResult::WriteFailed:
        return RefuseEntry(entry, Format(kCannotWriteFile, shownPath.c_str()), done);
    case DecodeResult::Done:
        break;
    }
    if (!CheckDecoded(entry, crc))
        return false;
    out.SetDosDateTime(entry->DateTime);
    return true;
}

bool TLZMAArchive::CheckDecoded(const TLZMAFileInfo* entry, uint32_t crc)
{
    // An empty entry is not compared, as nothing was decoded. The closing progress event can still
    // cancel, and then the file is not installed although its content is right.
    if (entry->Size > 0 && crc != entry->CRC)
        return RefuseEntry(entry, Format(kCrcError, entry->Name.c_str()), entry->Size);
    DoProgress(loExtract, entry, static_cast<int64_t>(entry->Size));
    return !cancelled_;
}

int TLZMAArchive::ExtractFiles(const std::string& destDir, const std::string& mask, bool withPaths, unsigned jobs)
{
    if (modified_)
        Flush();
    BeginRead();
    int count = 0;
    try {
        BytesCompressed = 0;
        BytesProcessed = 0;
        // Only a per-entry pack can be split among jobs; a solid one has a single stream that must
        // be decoded in order.
        count = jobs > 1 && !IsSolid() ? ExtractWithJobs(destDir, mask, withPaths, jobs)
                                       : ExtractInOrder(destDir, mask, withPaths);
    } catch (...) {
        EndRead();
        throw;
    }
    EndRead();
    return count;
}

int TLZMAArchive::ExtractInOrder(const std::string& destDir, const std::string& mask, bool withPaths)
{
    int count = 0;
    for (size_t i = 0; i < FileMap().Count() && !cancelled_; ++i) {
        const TLZMAFileInfo* entry = FileMap().Items(i);
        if (Selected(entry, mask)) {
            if (ExtractFileTo(entry, destDir, withPaths))
                ++count;
        } else if (IsSolid() && !entry->IsDirectory()) {
            // Decodes the bytes so that the stream stands at the next entry.
            SkipFile(entry);
        }
    }
    return count;
}

bool TLZMAArchive::Selected(const TLZMAFileInfo* entry, const std::string& mask)
{
    // The backslash makes the whole name a directory part: with it the folder "docs" is selected
    // by "docs\*", without it "docs" would count as a base name and be left out.
    return MatchesFileMask(entry->IsDirectory() ? entry->Name + "\\" : entry->Name, mask);
}

void TLZMAArchive::SkipFile(const TLZMAFileInfo* entry)
{
    if (entry == nullptr || entry->IsDirectory() || !IsSolid())
        return;
    CurrentEntryScope scope(currentEntry_, entry);
    DoProgress(loExtract, entry, 0);
    if (cancelled_)
        return;
    uint32_t crc = 0;
    uint64_t done = 0;
    if (DecodeEntry(loExtract, entry, nullptr, crc, done) != DecodeResult::Done)
        return;
    // A skipped entry is checked like an extracted one, so damage in an unselected entry can end a
    // solid extraction.
    if (entry->Size > 0 && crc != entry->CRC)
        DoError(loExtract, entry, Format(kCrcError, entry->Name.c_str()));
    else
        DoProgress(loExtract, entry, static_cast<int64_t>(entry->Size));
}

bool TLZMAArchive::TestFile(const TLZMAFileInfo* entry)
{
    if (entry == nullptr)
        return false;
    if (entry->IsDirectory())
        return true;
    CurrentEntryScope scope(currentEntry_, entry);
    DoProgress(loTest, entry, 0);
    if (cancelled_)
        return false;
    uint32_t crc = 0;
    uint64_t done = 0;
    if (DecodeEntry(loTest, entry, nullptr, crc, done) != DecodeResult::Done)
        return false;
    DoProgress(loTest, entry, static_cast<int64_t>(entry->Size));
    // A wrong CRC gives false without DoError, while a stream that cannot be decoded raises.
    return !cancelled_ && (entry->Size == 0 || crc == entry->CRC);
}

std::unique_ptr<pack::ExtractionPlan> TLZMAArchive::PlanExtraction() const
{
    return std::make_unique<WholePackPlan>();
}

bool TLZMAArchive::TestFiles(const TLZMAFileInfo*& failedEntry)
{
    if (modified_)
        Flush();
    BeginRead();
    try {
        // An entry that extraction would refuse is as damaged as one whose
        // content is: "no errors" must mean that the pack extracts.
        const std::unique_ptr<pack::ExtractionPlan> plan = PlanExtraction();
        for (size_t i = 0; i < FileMap().Count(); ++i) {
            // Set before the checks, so after false or an exception from this loop it names the
            // entry where the test stopped; it becomes null when all entries passed or the map is
            // empty. A cancelled test returns false too.
            failedEntry = FileMap().Items(i);
            if (!plan->Admit(*failedEntry) || !TestFile(failedEntry)) {
                EndRead();
                return false;
            }
        }
    } catch (...) {
        EndRead();
        throw;
    }
    EndRead();
    failedEntry = nullptr;
    return true;
}

} // namespace norva
