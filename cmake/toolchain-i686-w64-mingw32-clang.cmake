# Cross-builds the 32-bit Windows programs with clang and lld, against the
# same MinGW-w64 runtime as cmake/toolchain-i686-w64-mingw32.cmake: Debian's
# mingw-w64 headers and import libraries, and the MinGW GCC's libstdc++ and
# libgcc (the GCC itself is asked where they are). Resources are compiled by
# the MinGW binutils' windres.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-i686-target.cmake)

find_program(CMAKE_C_COMPILER NAMES clang REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES clang++ REQUIRED)
set(CMAKE_C_COMPILER_TARGET ${FERNHOLT_MINGW_PREFIX})
set(CMAKE_CXX_COMPILER_TARGET ${FERNHOLT_MINGW_PREFIX})
find_program(CMAKE_RC_COMPILER NAMES ${FERNHOLT_MINGW_PREFIX}-windres REQUIRED)
find_program(CMAKE_AR NAMES ${FERNHOLT_MINGW_PREFIX}-ar REQUIRED)
find_program(CMAKE_RANLIB NAMES ${FERNHOLT_MINGW_PREFIX}-ranlib REQUIRED)
find_program(FERNHOLT_MINGW_GXX NAMES ${FERNHOLT_MINGW_PREFIX}-g++ REQUIRED)
find_program(FERNHOLT_LLD NAMES ld.lld REQUIRED)

execute_process(COMMAND ${FERNHOLT_MINGW_GXX} -print-libgcc-file-name
  OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(gcc_dir ${libgcc} DIRECTORY)
set(cxx_include ${gcc_dir}/include/c++)
if(NOT EXISTS ${cxx_include}/${FERNHOLT_MINGW_PREFIX}/bits/c++config.h)
  message(FATAL_ERROR "no libstdc++ headers of the MinGW GCC in ${cxx_include}")
endif()
set(CMAKE_CXX_FLAGS_INIT
  "-isystem ${cxx_include} -isystem ${cxx_include}/${FERNHOLT_MINGW_PREFIX} -isystem ${cxx_include}/backward")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -L${gcc_dir}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld -L${gcc_dir}")
# lld takes the PE time stamp as an option, not from SOURCE_DATE_EPOCH.
set(FERNHOLT_LINKER_IS_LLD ON)
