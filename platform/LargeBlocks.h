#pragma once

#include <cstddef>

namespace norva::platform {

// Memory for buffers that are touched page by page once (decoder windows,
// match finders): a block of at least 2 MiB comes in huge pages where the
// system offers them, since in 4 KiB pages a decoder took a page fault per
// 4 KiB of its output. nullptr when the memory is not there (or the size
// cannot be rounded up); FreeBlock takes every block AllocateBlock gave, and
// nullptr.
void* AllocateBlock(size_t bytes);
void FreeBlock(void* block);

} // namespace norva::platform
