#pragma once

#include <lzma.h>

namespace norva::pack {

// What liblzma allocates through: its large buffers (dictionaries, match
// finders) come from the platform's large blocks, in huge pages where the
// system offers them.
const lzma_allocator* LzmaAllocator();

} // namespace norva::pack
