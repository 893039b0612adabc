# Cross-builds the 32-bit Windows programs with Debian's MinGW-w64 packages.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-i686-target.cmake)

find_program(CMAKE_C_COMPILER NAMES ${FERNHOLT_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${FERNHOLT_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${FERNHOLT_MINGW_PREFIX}-windres REQUIRED)
