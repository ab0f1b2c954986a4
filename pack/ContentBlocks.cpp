#include "pack/ContentBlocks.h"

#include <algorithm>
#include <lzma.h>

namespace norva::pack {

ContentBlocks::ContentBlocks(TLZMADecompressor& decoder, uint64_t size)
    : decoder_(decoder), size_(size), buffer_(static_cast<size_t>(std::min<uint64_t>(kBlockSize, size)))
{
}

bool ContentBlocks::Next()
{
    if (done_ >= size_)
        return false;
    length_ = static_cast<size_t>(std::min<uint64_t>(kBlockSize, size_ - done_));
    decoder_.DecompressInto(buffer_.data(), length_);
    crc_ = lzma_crc32(buffer_.data(), length_, crc_);
    done_ += length_;
    return true;
}

bool ContentBlocks::WriteTo(platform::File& file) const
{
    if (file.Write(buffer_.data(), length_) != static_cast<int64_t>(length_))
        return false;
    // Packs know no execute permission; a program for this system gets it
    // from its first bytes, as the file is written.
    if (done_ == length_ && platform::IsRunnableImage(buffer_.data(), length_))
        file.MarkExecutable();
    return true;
}

} // namespace norva::pack
