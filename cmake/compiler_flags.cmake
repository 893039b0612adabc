# Warnings, sanitizers and the Windows link settings shared by every target.

function(fernholt_set_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /utf-8)
    if(FERNHOLT_WERROR)
      target_compile_options(${target} PRIVATE /WX)
    endif()
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(FERNHOLT_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()

# A self-contained 32-bit GUI exe: no DLL beyond Windows' own, ASLR and DEP on.
# Its PE time stamp is the release time (cmake/source_date_epoch.cmake), given
# to GNU ld through the environment it reads (to lld as an option), or none.
function(fernholt_windows_exe target)
  if(MINGW)
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++
      -Wl,--dynamicbase -Wl,--nxcompat -Wl,--tsaware)
    if(FERNHOLT_SOURCE_DATE_EPOCH STREQUAL "")
      target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp)
    elseif(FERNHOLT_LINKER_IS_LLD)
      target_link_options(${target} PRIVATE -Wl,-Xlink=-timestamp:${FERNHOLT_SOURCE_DATE_EPOCH})
    else()
      set_property(TARGET ${target} PROPERTY CXX_LINKER_LAUNCHER
        ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${FERNHOLT_SOURCE_DATE_EPOCH})
    endif()
    # Symbols only make a shipped exe larger; debug builds keep them.
    target_link_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
  elseif(MSVC)
    set_property(TARGET ${target} PROPERTY MSVC_RUNTIME_LIBRARY "MultiThreaded")
    target_link_options(${target} PRIVATE /DYNAMICBASE /NXCOMPAT)
  endif()
endfunction()

# Paths of the source and build folders stay out of what is built (__FILE__,
# debug information), so that where a build ran does not change its bytes.
# The compiler tries the last map first: the build folder, often inside the
# source folder, comes last.
if(NOT MSVC)
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
    -ffile-prefix-map=${PROJECT_BINARY_DIR}/=build/)
endif()

if(FERNHOLT_SANITIZE AND NOT MSVC)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
