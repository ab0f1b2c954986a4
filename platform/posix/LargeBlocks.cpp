#include "platform/LargeBlocks.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>

namespace norva::platform {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

} // namespace

void* AllocateBlock(size_t bytes)
{
    if (bytes < kHugePage)
        return std::malloc(bytes);
    // Rounding up to whole huge pages must not wrap round to a small block.
    if (bytes > SIZE_MAX - kHugePage)
        return nullptr;
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = std::aligned_alloc(kHugePage, rounded);
    // Only advice: without huge pages the memory serves as it is.
    if (memory != nullptr)
        ::madvise(memory, rounded, MADV_HUGEPAGE);
    return memory;
}

void FreeBlock(void* block)
{
    std::free(block);
}

} // namespace norva::platform
