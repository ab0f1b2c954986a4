#include "pack/LzmaMemory.h"

#include <cstdlib>
#include <sys/mman.h>

namespace norva::pack {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

void* Allocate(void* /*opaque*/, size_t count, size_t size)
{
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    const size_t bytes = count * size;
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

void Free(void* /*opaque*/, void* memory)
{
    std::free(memory);
}

constexpr lzma_allocator kAllocator{Allocate, Free, nullptr};

} // namespace

const lzma_allocator* LzmaAllocator()
{
    return &kAllocator;
}

} // namespace norva::pack
