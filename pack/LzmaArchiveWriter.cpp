/*
 * Builds a pack on disk: streams are appended to the file one after another, and Flush then
 * completes it with a final header, a marker and a compressed map of the entries. A per-entry pack
 * gets a new encoder for every file, and dataEnd_ says where the next stream goes. A solid pack
 * keeps one encoder open from its first file until Flush, and its output simply follows the file
 * position. CheckCanAdd refuses entries while created_ is false, so CreateArchive or whatever else
 * sets that flag has to come first. A cancel is seen through cancelled_, which the adding and
 * moving code looks at between steps.
 */
#include "pack/LzmaArchive.h"

#include "config/Cp1251.h"
#include "pack/ArchiveMessages.h"
#include "pack/EntryName.h"
#include "pack/SourceFile.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"

#include <algorithm>
#include <vector>

namespace norva {

namespace {

// The most that MoveStreams copies between two looks at cancelled_.
constexpr size_t kBlockSize = 65536;

} // namespace

void TLZMAArchive::WriteAll(const void* buffer, size_t count)
{
    // Whatever was read ahead may be what this overwrites.
    input_.Forget();
    // A short write counts as a failure too, since the bytes after it would land at the wrong
    // offsets.
    if (file_.Write(buffer, count) != static_cast<int64_t>(count))
        throw EWriteError(kStreamWriteError);
}

void TLZMAArchive::CreateArchive()
{
    file_ = platform::File::Open(fileName_, platform::OpenMode::CreateNew);
    if (!file_.IsOpen())
        throw EFCreateError(Format(kCannotCreateFile, fileName_.c_str()));
    packId_ = file_.Id();
    const std::vector<uint8_t> header = header_->SaveToBuffer();
    // Writing the header now reserves its place, so the first stream starts right behind it. Flush
    // overwrites it at offset 0 once the totals are known.
    WriteAll(header.data(), header.size());
    dataEnd_ = header.size();
    created_ = true;
    // Set although nothing was added yet, so that Flush gives even an empty pack its marker and
    // map.
    modified_ = true;
}

// The mode decides where streams start and how long an encoder lives, so it is fixed once an entry
// is in the map or an encoder is open.
void TLZMAArchive::SetSolid(bool solid)
{
    if (!created_ || FileMap().Count() > 0 || compressor_)
        throw Exception(Format(kKindAfterFiles, fileName_.c_str()));
    header_->Mode = solid ? TLzmaArchiveHeader::kSolidMode : 0;
}

void TLZMAArchive::SetCompressionLevel(int level)
{
    TLZMACompressor::DictionarySizeFor(level);  // raises for a level outside 1..4
    compressionLevel_ = level;
}

void TLZMAArchive::CheckCanAdd(const std::string& name) const
{
    if (!created_)
        throw Exception(Format(kCannotAddFiles, fileName_.c_str()));
    // Whatever the reader would refuse to extract is refused here already.
    const std::string stored = Utf8ToCp1251(name);
    // The conversion there and back catches characters that CP1251 lacks, as they would not return
    // unchanged. The length limit applies to the stored bytes: a Cyrillic letter counts as one
    // there, though it takes two in UTF-8.
    const bool valid = pack::IsSafeEntryName(name) && name.back() != '\\' && name.find('\0') == std::string::npos &&
                       stored.size() <= pack::kMaxEntryNameLength && Cp1251ToUtf8(stored) == name;
    if (!valid)
        throw Exception(Format(kUnsafeEntryName, name.c_str()));
}

// Receives the encoder's output and appends it at the current file position. With no entry set, as
// when Flush closes a solid pack without files, the bytes are written but charged to nobody.
void TLZMAArchive::WriteToPack(const void* buffer, size_t count)
{
    WriteAll(buffer, count);
    // In a solid pack each entry is charged with what the one stream grew by
    // while it was fed, so that the packed sizes add up to the stream.
    if (compressingEntry_ != nullptr)
        compressingEntry_->PackedSize += count;
}

void TLZMAArchive::CompressorProgress(int64_t delta)
{
    BytesCompressed += static_cast<double>(delta);
    // Starts from 0 for each file in AddFile, so the report gives the position within the current
    // file, while BytesCompressed runs on across files.
    compressedInput_ += static_cast<uint64_t>(delta);
    DoProgress(loCompress, compressingEntry_, static_cast<int64_t>(compressedInput_));
}

// Hands back the open encoder, or starts one at dataEnd_; expectedInput matters only in the second
// case. In a solid pack the seek therefore happens once, and later files rely on the file position
// staying where the last write left it.
TLZMACompressor& TLZMAArchive::Encoder(uint64_t expectedInput)
{
    if (!compressor_) {
        if (!file_.Seek(static_cast<int64_t>(dataEnd_)))
            throw EWriteError(kStreamWriteError);
        compressor_ = std::make_unique<TLZMACompressor>(
            compressionLevel_, [this](int64_t delta) { CompressorProgress(delta); },
            [this](const void* buffer, size_t count) { WriteToPack(buffer, count); }, expectedInput);
    }
    return *compressor_;
}

// Compresses one file into the pack and returns false on a cancel. In a per-entry pack a cancelled
// file leaves no trace in the map and dataEnd_ stays put. In a solid pack its entry is kept all
// the same, because what was fed is already part of the shared stream.
bool TLZMAArchive::AddFile(const std::string& sourcePath, const std::string& name,
                           std::optional<uint32_t> dosDateTime)
{
    CheckCanAdd(name);
    pack::SourceFile source = pack::OpenSourceFile(sourcePath, name);
    std::unique_ptr<TLZMAFileInfo>& entry = source.entry;
    if (dosDateTime)
        entry->DateTime = *dosDateTime;
    // All files of a solid pack share the start of the one stream as their offset.
    entry->Offset = IsSolid() ? header_->HeaderSize() : dataEnd_;
    // A plain pointer to an entry that source owns. It is set before the encoder runs, so that
    // output is charged to this file, and cleared on both ways out, before the entry is moved or
    // destroyed.
    compressingEntry_ = entry.get();
    compressedInput_ = 0;
    cancelled_ = false;
    if (!IsSolid())
        compressor_.reset();

    try {
        // A per-entry stream holds one file; a solid one all that follow.
        TLZMACompressor& encoder = Encoder(IsSolid() ? UINT64_MAX : pack::ExpectedInput(source.file));
        pack::FeedSource(source, encoder, [this] { return cancelled_; });
        // Finish would close the stream that later files still need, so a solid pack just brings
        // its progress up to date. A cancelled per-entry stream is not finished either, as it is
        // going to be overwritten.
        if (IsSolid())
            encoder.ReportPendingProgress();
        else if (!cancelled_)
            encoder.Finish();
    } catch (...) {
        compressingEntry_ = nullptr;
        compressor_.reset();
        // A solid stream that lost its step cannot be finished into a sound
        // pack: the pack is given up rather than written wrong.
        if (IsSolid()) {
            created_ = false;
            modified_ = false;
        }
        throw;
    }
    compressingEntry_ = nullptr;
    if (IsSolid()) {
        FileMap().Add(std::move(entry));
        modified_ = true;
        return !cancelled_;
    }
    compressor_.reset();
    if (cancelled_)
        return false;  // the space is taken by the next entry
    AddWritten(std::move(entry));
    return true;
}

void TLZMAArchive::AddWritten(std::unique_ptr<TLZMAFileInfo> entry)
{
    // Accepting the stream is what moves the end of data: an entry at offset 100 with 40 packed
    // bytes puts the next one at 140. It is read before the entry is moved into the map.
    dataEnd_ = entry->Offset + entry->PackedSize;
    FileMap().Add(std::move(entry));
    modified_ = true;
}

void TLZMAArchive::AddDirectory(const std::string& name, uint32_t attributes, uint32_t dosDateTime)
{
    CheckCanAdd(name);
    auto entry = std::make_unique<TLZMAFileInfo>();
    entry->Name = name;
    // The folder bit is added whatever the caller passes, since IsDirectory is how MoveStreams and
    // LastFileEntry know to skip entries without a stream.
    entry->Attributes = attributes | TLZMAFileInfo::kDirectoryAttribute;
    entry->DateTime = dosDateTime;
    FileMap().Add(std::move(entry));
    modified_ = true;
}

TLZMAFileInfo* TLZMAArchive::LastFileEntry()
{
    // The test comes before the decrement, so the body sees Count() - 1 down to 0 and an empty map
    // is never indexed.
    for (size_t i = FileMap().Count(); i-- > 0;) {
        if (!FileMap().Items(i)->IsDirectory())
            return FileMap().Items(i);
    }
    return nullptr;
}

// Closes the gaps between streams by copying each one towards the front, in map order, and leaves
// in position the end of the last. Returns false on a cancel, with every Offset still naming a
// complete stream.
bool TLZMAArchive::MoveStreams(uint64_t& position)
{
    position = TLzmaArchiveHeader::kVersion2Size;
    std::vector<uint8_t> buffer(kBlockSize);
    for (size_t i = 0; i < FileMap().Count(); ++i) {
        TLZMAFileInfo* entry = FileMap().Items(i);
        if (entry->IsDirectory())
            continue;
        DoProgress(loMove, entry, 0);
        if (entry->Offset != position) {
            // A stream that overlaps its new place is always moved whole, so
            // that a cancel never leaves its source half overwritten.
            const bool overlaps = position + entry->PackedSize > entry->Offset;
            bool stopAfterThisEntry = false;
            // Copying upwards keeps an overlapping move correct. With position 100, Offset 150 and
            // 80 packed bytes, the target 100 to 179 covers the source from 150 on, but each block
            // is read before anything is written over it.
            for (uint64_t copied = 0; copied < entry->PackedSize;) {
                const size_t n = static_cast<size_t>(std::min<uint64_t>(kBlockSize, entry->PackedSize - copied));
                if (!file_.Seek(static_cast<int64_t>(entry->Offset + copied)) ||
                    file_.Read(buffer.data(), n) != static_cast<int64_t>(n))
                    throw EReadError(kStreamReadError);
                if (!file_.Seek(static_cast<int64_t>(position + copied)))
                    throw EWriteError(kStreamWriteError);
                WriteAll(buffer.data(), n);
                copied += n;
                DoProgress(loMove, entry, static_cast<int64_t>(copied));
                // The old copy is untouched here and Offset still points to it, so stopping
                // halfway loses nothing.
                if (cancelled_ && !overlaps)
                    return false;
                // Remembered apart from cancelled_, so that the request holds even if a later
                // report leaves the flag clear.
                stopAfterThisEntry = stopAfterThisEntry || cancelled_;
            }
            entry->Offset = position;
            if (stopAfterThisEntry) {
                cancelled_ = true;
                return false;
            }
        }
        position += entry->PackedSize;
        DoProgress(loMove, entry, static_cast<int64_t>(entry->PackedSize));
        if (cancelled_)
            return false;
    }
    return true;
}

void TLZMAArchive::WriteMap()
{
    std::vector<uint8_t> map;
    FileMap().SaveToBuffer(map);
    TLzmaBufCompressor encoder(map.data(), map.size());
    encoder.Execute();
    WriteAll(encoder.Output().data(), encoder.OutputSize());
    // Cuts the file behind the map, dropping what a longer earlier state left there.
    if (!file_.Truncate())
        throw EWriteError(kStreamWriteError);
}

// Completes the pack in a fixed order: header, streams, marker, map. A cancel or an error on the
// way leaves modified_ set, so the pack still counts as unsaved.
void TLZMAArchive::Flush()
{
    if (!modified_ || cancelled_)
        return;
    TLzmaArchiveHeader& header = *header_;
    uint64_t dataEnd = 0;
    if (IsSolid()) {
        // The end of the stream belongs to the last file.
        compressingEntry_ = LastFileEntry();
        // Has to run before PackedTotal is taken, because the last bytes of the stream still add
        // to the last file's PackedSize. If no file was added, this opens an encoder just to write
        // an empty stream.
        Encoder().Finish();
        compressingEntry_ = nullptr;
        compressor_.reset();
        const int64_t length = file_.Position();
        if (length < 0)
            throw EWriteError(kStreamWriteError);
        dataEnd = static_cast<uint64_t>(length);
        header.DataSize = header.PackedTotal();
        header.MapOffset = dataEnd + TLzmaArchiveHeader::kMarkerSize;
        header.MapSize = static_cast<uint32_t>(FileMap().StreamSize());
    } else {
        // Duplicates go before the header is recalculated, so that it describes the remaining
        // entries. The streams of the removed ones become gaps that MoveStreams closes.
        FileMap().RemoveDuplicates();
        header.Recalculate();
    }
    const std::vector<uint8_t> bytes = header.SaveToBuffer();
    if (!file_.Seek(0))
        throw EWriteError(kStreamWriteError);
    WriteAll(bytes.data(), bytes.size());

    if (!IsSolid() && !MoveStreams(dataEnd))
        return;
    // Needed for a solid pack too, as rewriting the header left the file position near the start.
    if (!file_.Seek(static_cast<int64_t>(dataEnd)))
        throw EWriteError(kStreamWriteError);
    WriteAll(TLzmaArchiveHeader::kMarker, TLzmaArchiveHeader::kMarkerSize);
    // The header already on disk announced MapOffset, so the map must really begin there or a
    // reader would look in the wrong place.
    if (file_.Position() != static_cast<int64_t>(header.MapOffset))
        throw EWriteError(kStreamWriteError);
    WriteMap();
    modified_ = false;
    // A per-entry pack can go on growing: the next stream overwrites the marker and map, and the
    // next Flush writes them anew.
    if (IsSolid())
        created_ = false;  // the one stream is closed; nothing can follow it
    else
        dataEnd_ = dataEnd;
}

} // namespace norva
