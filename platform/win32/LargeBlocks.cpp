#include "platform/LargeBlocks.h"

#include <cstdint>
#include <malloc.h>

namespace norva::platform {

namespace {

constexpr size_t kLargeBlock = size_t{2} << 20;
constexpr size_t kPage = 4096;

} // namespace

void* AllocateBlock(size_t bytes)
{
    // Large pages need a privilege that ordinary users lack; a large block
    // is still aligned to whole pages, which the decoders touch in order.
    // One allocator for every size, so that FreeBlock need not know which.
    if (bytes > SIZE_MAX - kPage)
        return nullptr;
    return ::_aligned_malloc(bytes == 0 ? 1 : bytes, bytes >= kLargeBlock ? kPage : alignof(std::max_align_t));
}

void FreeBlock(void* block)
{
    ::_aligned_free(block);
}

} // namespace norva::platform
