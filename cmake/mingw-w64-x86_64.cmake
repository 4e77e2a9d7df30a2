# Cross build for 64-bit Windows with the Debian mingw-w64 toolchain. The POSIX thread model
# gives the standard library its threads and mutexes, which Qt needs; the compiler's runtime
# libraries are shipped beside the program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TAVREL_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TAVREL_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAVREL_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TAVREL_MINGW_PREFIX}-windres)

# Libraries built for Windows elsewhere (scripts/windows-deps) come in as further roots
# through -DCMAKE_FIND_ROOT_PATH=...; the toolchain's own root is always searched.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${TAVREL_MINGW_PREFIX})
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
