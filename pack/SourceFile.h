#pragma once

#include "pack/LzmaCompressor.h"
#include "pack/LzmaFileMap.h"
#include "platform/File.h"

#include <functional>
#include <memory>
#include <string>

namespace norva::pack {

// A file about to be packed, open, and the entry it becomes: its name, and
// the attributes and time of the source.
struct SourceFile {
    platform::File file;
    std::unique_ptr<TLZMAFileInfo> entry;
};

// Raises EFOpenError "Не могу открыть файл %s" for a source that cannot be
// opened and the "not a regular file" text for anything else than a plain
// file (a FIFO would never end, a device might not either).
// Threads: any.
SourceFile OpenSourceFile(const std::string& path, const std::string& name);

// The window a per-entry stream of this source needs (see TLZMACompressor).
uint64_t ExpectedInput(const platform::File& source);

// Reads the source into the encoder, as far as the file reached when the
// reading began (less when it shrinks meanwhile), adding every block to the
// entry's size and CRC, until stopped() says otherwise between blocks; false
// when it stopped early. A failed read raises EReadError.
// Threads: any, one at a time per source.
bool FeedSource(SourceFile& source, TLZMACompressor& encoder, const std::function<bool()>& stopped);

} // namespace norva::pack
