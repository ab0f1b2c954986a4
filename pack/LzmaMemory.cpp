/*
 * Routes liblzma's allocations to the platform's block functions through one constant, stateless
 * table.
 */
#include "pack/LzmaMemory.h"

#include "platform/LargeBlocks.h"

#include <cstdint>

namespace norva::pack {

namespace {

void* Allocate(void* /*opaque*/, size_t count, size_t size)
{
    // Without this check a wrapped product would yield too small a block.
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    return platform::AllocateBlock(count * size);
}

void Free(void* /*opaque*/, void* memory)
{
    platform::FreeBlock(memory);
}

constexpr lzma_allocator kAllocator{Allocate, Free, nullptr};

} // namespace

const lzma_allocator* LzmaAllocator()
{
    return &kAllocator;
}

} // namespace norva::pack
