/*
 * Turns a file on disk into input for the packer. Opening checks the file and fills an entry with
 * its name, attributes and time; feeding then passes the bytes to the encoder block by block while
 * the entry's Size and CRC grow. Both totals cover the whole reading once FeedSource has returned
 * true.
 */
#include "pack/SourceFile.h"

#include "pack/ArchiveMessages.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"

#include <algorithm>
#include <lzma.h>
#include <vector>

namespace norva::pack {

SourceFile OpenSourceFile(const std::string& path, const std::string& name)
{
    SourceFile source;
    source.file = platform::File::Open(path, platform::OpenMode::Read);
    if (!source.file.IsOpen())
        throw EFOpenError(Format(kCannotOpenFile, path.c_str()));
    if (!source.file.IsRegular())
        throw Exception(Format(kNotRegularFile, path.c_str()));
    source.entry = std::make_unique<TLZMAFileInfo>();
    source.entry->Name = name;
    // Unreadable attributes fall back to the archive bit, and the directory bit is masked off.
    source.entry->Attributes = platform::GetAttributes(path).value_or(platform::faArchive) & ~platform::faDirectory;
    source.entry->DateTime = platform::GetDosDateTime(path).value_or(0);
    return source;
}

uint64_t ExpectedInput(const platform::File& source)
{
    const int64_t size = source.Size();
    // A negative size becomes the largest value, so FeedSource then reads until the file itself
    // ends.
    return size < 0 ? UINT64_MAX : static_cast<uint64_t>(size);
}

bool FeedSource(SourceFile& source, TLZMACompressor& encoder, const std::function<bool()>& stopped)
{
    std::vector<uint8_t> buffer(65536);
    TLZMAFileInfo& entry = *source.entry;
    // The pack gets what the file held when its reading began: a file that
    // another program goes on writing would never end, a log file growing
    // as fast as it is read.
    uint64_t left = ExpectedInput(source.file);
    while (!stopped()) {
        // With 70000 bytes left, the rounds ask for 65536, 4464 and 0; the last ends the loop
        // without a read.
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(buffer.size(), left));
        const int64_t n = wanted == 0 ? 0 : source.file.Read(buffer.data(), wanted);
        if (n < 0)
            throw EReadError(kStreamReadError);
        if (n == 0)
            return true;
        entry.CRC = lzma_crc32(buffer.data(), static_cast<size_t>(n), entry.CRC);
        entry.Size += static_cast<uint64_t>(n);
        left -= static_cast<uint64_t>(n);
        encoder.Compress(buffer.data(), static_cast<size_t>(n));
    }
    return false;
}

} // namespace norva::pack
