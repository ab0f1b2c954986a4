#include "pack/LzmaArchive.h"

#include "pack/EntryName.h"
#include "config/PathUtils.h"
#include "pack/FileMask.h"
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
// larger claim marks a broken or hostile file. The buffer also grows only as
// fast as bytes really come out of the decoder.
constexpr uint64_t kMaxMapExpansion = 1024;
constexpr uint64_t kMapSizeSlack = 1 << 20;
constexpr size_t kMapChunk = 1 << 20;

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

bool EndsWithSeparator(const std::string& path)
{
    return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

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
    throw Exception(Format("Not valid LZMA-pack file «%s»", fileName_.c_str()));
}

void TLZMAArchive::OpenArchive()
{
    file_ = platform::File::Open(fileName_, platform::OpenMode::ReadWriteExclusive);
    if (!file_.IsOpen())
        throw EFCreateError(Format(kCannotOpenFile, fileName_.c_str()));
    const int64_t length = file_.Size();
    if (length < 0)
        throw EReadError(kStreamReadError);
    if (length == 0)
        RaiseNotValid();
    std::vector<uint8_t> head(static_cast<size_t>(std::min<int64_t>(length, kBlockSize)));
    if (!file_.Seek(0) || file_.Read(head.data(), head.size()) != static_cast<int64_t>(head.size()))
        throw EReadError(kStreamReadError);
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
    const uint64_t viewStart = mapOffset / kTailViewLimit * kTailViewLimit / kBlockSize * kBlockSize;
    if (viewStart > length || length - viewStart > kTailViewLimit || mapOffset > length)
        RaiseNotValid();
    const uint64_t compressedLength = length - mapOffset;
    if (header_->MapSize > compressedLength * kMaxMapExpansion + kMapSizeSlack)
        RaiseNotValid();

    if (!file_.Seek(static_cast<int64_t>(mapOffset)))
        throw EReadError(kStreamReadError);
    TLZMADecompressor decoder([this](void* buffer, size_t count) { return ReadData(buffer, count); });
    std::vector<uint8_t> map;
    while (map.size() < header_->MapSize) {
        const size_t done = map.size();
        const size_t chunk = std::min<size_t>(kMapChunk, header_->MapSize - done);
        map.resize(done + chunk);
        decoder.DecompressInto(map.data() + done, chunk);
    }
    if (!header_->FileMap.LoadFromBuffer(map.data(), map.size(), header_->Version))
        RaiseNotValid();
}

void TLZMAArchive::BeginRead()
{
    cancelled_ = false;
    cancelMessage_.clear();
    if (!IsSolid())
        return;
    // Reading moves the file position that an unfinished solid stream writes at.
    if (modified_)
        Flush();
    compressor_.reset();
    decompressor_.reset();
    if (!file_.Seek(static_cast<int64_t>(header_->HeaderSize())))
        throw EReadError(kStreamReadError);
}

void TLZMAArchive::EndRead() {}

size_t TLZMAArchive::ReadData(void* buffer, size_t count)
{
    if (count == 0)
        return 0;
    const int64_t position = file_.Position();
    const int64_t size = file_.Size();
    if (position < 0 || size < 0)
        throw EReadError(kStreamReadError);
    count = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), std::max<int64_t>(size - position, 0)));
    if (currentEntry_ != nullptr && !IsSolid()) {
        const uint64_t left = currentEntry_->PackedSize > entryDelivered_ ? currentEntry_->PackedSize - entryDelivered_ : 0;
        count = static_cast<size_t>(std::min<uint64_t>(count, left));
        entryDelivered_ += count;
    }
    if (count == 0)
        return 0;
    const int64_t n = file_.Read(buffer, count);
    if (n < 0)
        throw EReadError(kStreamReadError);
    return static_cast<size_t>(n);
}

void TLZMAArchive::Abort(const std::string& message)
{
    if (!inProgressEvent_)
        return;
    cancelled_ = true;
    cancelMessage_ = message;
}

void TLZMAArchive::DoError(TLZMAOperation operation, const TLZMAFileInfo* entry, const std::string& message)
{
    bool raiseIt = true;
    if (OnError)
        OnError(*this, operation, entry, message, raiseIt);
    if (raiseIt)
        throw Exception(message);
}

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

TLZMADecompressor& TLZMAArchive::StartEntryStream(const TLZMAFileInfo* entry, std::unique_ptr<TLZMADecompressor>& perEntry)
{
    const auto reader = [this](void* buffer, size_t count) { return ReadData(buffer, count); };
    if (IsSolid()) {
        if (modified_)
            Flush();
        // Reading without BeginRead starts the one stream at its beginning.
        if (!decompressor_) {
            if (!file_.Seek(static_cast<int64_t>(header_->HeaderSize())))
                throw EReadError(kStreamReadError);
            decompressor_ = std::make_unique<TLZMADecompressor>(reader);
        }
        return *decompressor_;
    }
    if (!file_.Seek(static_cast<int64_t>(entry->Offset)))
        throw EReadError(kStreamReadError);
    entryDelivered_ = 0;
    perEntry = std::make_unique<TLZMADecompressor>(reader);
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
    TLZMADecompressor& decoder = StartEntryStream(entry, perEntry);
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<uint64_t>(kBlockSize, entry->Size)));
    while (done < entry->Size) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kBlockSize, entry->Size - done));
        decoder.DecompressInto(buffer.data(), n);
        if (target != nullptr && target->Write(buffer.data(), n) != static_cast<int64_t>(n))
            return DecodeResult::WriteFailed;
        crc = lzma_crc32(buffer.data(), n, crc);
        done += n;
        BytesProcessed += static_cast<double>(n);
        DoProgress(operation, entry, static_cast<int64_t>(done));
        if (cancelled_)
            return DecodeResult::Cancelled;
    }
    return DecodeResult::Done;
}

void TLZMAArchive::DiscardRest(const TLZMAFileInfo* entry, uint64_t done)
{
    if (!IsSolid() || entry->IsDirectory() || done >= entry->Size)
        return;
    std::unique_ptr<TLZMADecompressor> unused;
    TLZMADecompressor& decoder = StartEntryStream(entry, unused);
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<uint64_t>(kBlockSize, entry->Size - done)));
    while (done < entry->Size) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kBlockSize, entry->Size - done));
        decoder.DecompressInto(buffer.data(), n);
        done += n;
        BytesProcessed += static_cast<double>(n);
    }
}

bool TLZMAArchive::RefuseEntry(const TLZMAFileInfo* entry, const std::string& message, uint64_t done)
{
    DoError(loExtract, entry, message);
    // The handler chose to go on: the next entry of a solid pack must find
    // the one stream at its own beginning.
    DiscardRest(entry, done);
    return false;
}

bool TLZMAArchive::ExtractFile(const TLZMAFileInfo* entry, const std::string& targetName)
{
    if (entry == nullptr)
        return false;
    if (!pack::IsSafeEntryName(entry->Name))
        return RefuseEntry(entry, Format("Недопустимое имя файла в архиве «%s»", entry->Name.c_str()), 0);
    const std::string target = platform::ToNativePath(targetName);
    return entry->IsDirectory() ? ExtractDirectory(entry, target) : ExtractRegularFile(entry, target);
}

bool TLZMAArchive::ExtractDirectory(const TLZMAFileInfo* entry, const std::string& target)
{
    if (!ForceDirs(platform::FullPath(target)))
        return RefuseEntry(entry, Format("Can not create directory struct «%s»", target.c_str()), 0);
    platform::SetDosDateTime(target, entry->DateTime);
    platform::SetAttributes(target, entry->Attributes);
    return true;
}

bool TLZMAArchive::ExtractRegularFile(const TLZMAFileInfo* entry, const std::string& target)
{
    const size_t slash = target.find_last_of(platform::kPathSeparator);
    const std::string parent = slash == std::string::npos ? std::string() : target.substr(0, std::max<size_t>(slash, 1));
    if (!parent.empty() && !ForceDirs(platform::FullPath(parent)))
        return RefuseEntry(entry, Format("Can not create directory struct «%s»", parent.c_str()), 0);
    platform::File out = platform::File::Open(target, platform::OpenMode::CreateTruncate);
    if (!out.IsOpen())
        return RefuseEntry(entry, Format("Can not create file «%s»", target.c_str()), 0);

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
        return RefuseEntry(entry, Format("Can not write file «%s»", target.c_str()), done);
    case DecodeResult::Done:
        break;
    }
    if (entry->Size > 0 && crc != entry->CRC)
        return RefuseEntry(entry, Format("Crc error for file «%s»", entry->Name.c_str()), entry->Size);
    DoProgress(loExtract, entry, static_cast<int64_t>(entry->Size));
    if (cancelled_)
        return false;
    out.SetDosDateTime(entry->DateTime);
    out.Close();
    // Attributes last: a read-only file could not have been finished otherwise.
    platform::SetAttributes(target, entry->Attributes);
    return true;
}

bool TLZMAArchive::ExtractFileTo(const TLZMAFileInfo* entry, const std::string& destDir, bool withPaths)
{
    if (entry == nullptr)
        return false;
    if (entry->IsDirectory() && !withPaths)
        return false;
    // An empty directory means the current one, never the root of the drive.
    const std::string dir = destDir.empty() || EndsWithSeparator(destDir) ? destDir : destDir + "\\";
    if (withPaths)
        return ExtractFile(entry, dir + entry->Name);
    const size_t cut = entry->Name.find_last_of('\\');
    return ExtractFile(entry, dir + (cut == std::string::npos ? entry->Name : entry->Name.substr(cut + 1)));
}

int TLZMAArchive::ExtractFiles(const std::string& destDir, const std::string& mask, bool withPaths)
{
    if (modified_)
        Flush();
    BeginRead();
    int count = 0;
    try {
        BytesCompressed = 0;
        BytesProcessed = 0;
        for (size_t i = 0; i < FileMap().Count() && !cancelled_; ++i) {
            const TLZMAFileInfo* entry = FileMap().Items(i);
            const std::string name = entry->IsDirectory() ? entry->Name + "\\" : entry->Name;
            if (MatchesFileMask(name, mask)) {
                if (ExtractFileTo(entry, destDir, withPaths))
                    ++count;
            } else if (IsSolid() && !entry->IsDirectory()) {
                SkipFile(entry);
            }
        }
    } catch (...) {
        EndRead();
        throw;
    }
    EndRead();
    return count;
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
    if (entry->Size > 0 && crc != entry->CRC)
        DoError(loExtract, entry, Format("Crc error for file «%s»", entry->Name.c_str()));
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
    return !cancelled_ && (entry->Size == 0 || crc == entry->CRC);
}

bool TLZMAArchive::TestFiles(const TLZMAFileInfo*& failedEntry)
{
    if (modified_)
        Flush();
    BeginRead();
    try {
        for (size_t i = 0; i < FileMap().Count(); ++i) {
            failedEntry = FileMap().Items(i);
            if (!TestFile(failedEntry)) {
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
