# The release's one time: FERNHOLT_SOURCE_DATE_EPOCH, in seconds since 1970
# (UTC). It is $SOURCE_DATE_EPOCH when that is set at configure time, else the
# time of the commit being built, else empty (no git, no variable: the exes
# then carry no time stamp). The exes' PE time stamps and the zip's entry
# times are this time, so that a build depends on the commit alone.

set(FERNHOLT_SOURCE_DATE_EPOCH "")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH must be whole seconds since 1970, not \"$ENV{SOURCE_DATE_EPOCH}\"")
  endif()
  set(FERNHOLT_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    # Only this project's own repository: sources unpacked inside some other
    # checkout must not take that checkout's time.
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct HEAD
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE git_status ERROR_QUIET)
    file(REAL_PATH "${PROJECT_SOURCE_DIR}" source_dir)
    if(top)
      file(REAL_PATH "${top}" top)
    endif()
    if(git_status EQUAL 0 AND commit_time MATCHES "^[0-9]+$" AND top STREQUAL source_dir)
      set(FERNHOLT_SOURCE_DATE_EPOCH ${commit_time})
      # A new commit configures again, so that the time follows it: HEAD,
      # the branch it names and the packed refs are what a commit changes.
      execute_process(COMMAND ${GIT_EXECUTABLE} symbolic-ref -q HEAD
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE branch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      foreach(ref HEAD ${branch} packed-refs)
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path ${ref}
          WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
          OUTPUT_VARIABLE ref_path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        get_filename_component(ref_path "${ref_path}" ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
        if(EXISTS "${ref_path}")
          set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ref_path})
        endif()
      endforeach()
    endif()
  endif()
endif()
if(FERNHOLT_SOURCE_DATE_EPOCH STREQUAL "")
  message(STATUS "No SOURCE_DATE_EPOCH and no commit time: the exes carry no time stamp")
else()
  message(STATUS "Release time (SOURCE_DATE_EPOCH): ${FERNHOLT_SOURCE_DATE_EPOCH}")
endif()
