#pragma once

namespace norva::platform {

// What the system calls an open file, folder or object: a descriptor on
// POSIX, a HANDLE on Windows (spelled here without <windows.h>, whose macros
// would rename calls of this layer). kNoHandle is the value of none; the
// Windows side turns INVALID_HANDLE_VALUE into it.
#ifdef _WIN32
using NativeHandle = void*;
inline constexpr NativeHandle kNoHandle = nullptr;
#else
using NativeHandle = int;
inline constexpr NativeHandle kNoHandle = -1;
#endif

} // namespace norva::platform
