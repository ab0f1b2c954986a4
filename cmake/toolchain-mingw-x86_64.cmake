# Cross-compiling for x86_64 Windows with Debian's MinGW-w64. The posix-thread
# compilers: the win32-thread GCC 12 has no std::mutex or std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(NORVA_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${NORVA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NORVA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${NORVA_MINGW_TRIPLE}-windres)

# Libraries built for Windows by the project's scripts (liblzma, GoogleTest,
# Qt) are found below NORVA_WINDOWS_PREFIX as well as in MinGW's own root.
set(CMAKE_FIND_ROOT_PATH /usr/${NORVA_MINGW_TRIPLE} ${NORVA_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
