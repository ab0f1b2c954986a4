#pragma once

// <windows.h> for the Win32 side, with the macros undone that would rename
// this layer's own functions and members (CreateDirectory, RemoveDirectory,
// ReplaceFile, Directory::CreateFile ...). Calls of the system always name
// the wide-character function itself (CreateFileW).
#include <windows.h>

#undef CreateDirectory
#undef CreateFile
#undef RemoveDirectory
#undef ReplaceFile
