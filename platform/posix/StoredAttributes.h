#pragma once

#include "platform/FileSystem.h"

#include <cstdint>

namespace norva::platform {

// Where the attribute bits that a POSIX mode cannot express are kept.
inline constexpr const char* kAttributeXattr = "user.norva.attributes";

// The bits a file or directory keeps in kAttributeXattr: everything but
// read-only, directory and normal, and for a directory read-only too, since
// directories stay writable (files still have to be put into them).
inline uint32_t StoredAttributeBits(uint32_t attributes, bool directory)
{
    constexpr uint32_t kModeBits = faReadOnly | faDirectory | faNormal;
    return (attributes & ~kModeBits) | (directory ? attributes & faReadOnly : 0u);
}

} // namespace norva::platform
