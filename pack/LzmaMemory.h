#pragma once

#include <lzma.h>

namespace norva::pack {

// What liblzma allocates through: its large buffers (dictionaries, match
// finders) come in huge pages where the system offers them. A decoder
// touches every page of its window once; in 4 KiB pages that was a page
// fault per 4 KiB of output, a seventh of the time of decoding a large map.
const lzma_allocator* LzmaAllocator();

} // namespace norva::pack
