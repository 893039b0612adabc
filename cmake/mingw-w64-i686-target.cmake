# What both Windows toolchain files share: the 32-bit Windows target, Debian's
# MinGW-w64 root for headers and libraries, and Wine to run what is built.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(FERNHOLT_MINGW_PREFIX i686-w64-mingw32)

set(CMAKE_FIND_ROOT_PATH /usr/${FERNHOLT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests built for Windows are run through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
