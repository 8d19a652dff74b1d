# Build for 64-bit Windows with MinGW-w64: a cross build on Linux (Debian:
# g++-mingw-w64-x86-64) or a native one in an MSYS2 MINGW64 shell.
#
# The posix-threads flavour of the compiler is preferred: its libstdc++ has
# std::thread and std::mutex. Either flavour links statically into one exe.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUELBY_MINGW_PREFIX x86_64-w64-mingw32)

set(_quelby_cxx_names ${QUELBY_MINGW_PREFIX}-g++-posix ${QUELBY_MINGW_PREFIX}-g++)
set(_quelby_cc_names ${QUELBY_MINGW_PREFIX}-gcc-posix ${QUELBY_MINGW_PREFIX}-gcc)
set(_quelby_rc_names ${QUELBY_MINGW_PREFIX}-windres)
if(CMAKE_HOST_WIN32)
  # MSYS2 names its MinGW-w64 tools without the prefix as well.
  list(APPEND _quelby_cxx_names g++)
  list(APPEND _quelby_cc_names gcc)
  list(APPEND _quelby_rc_names windres)
endif()

find_program(QUELBY_MINGW_CXX NAMES ${_quelby_cxx_names} REQUIRED)
find_program(QUELBY_MINGW_CC NAMES ${_quelby_cc_names})
find_program(QUELBY_MINGW_WINDRES NAMES ${_quelby_rc_names} REQUIRED)

set(CMAKE_CXX_COMPILER ${QUELBY_MINGW_CXX})
if(QUELBY_MINGW_CC)
  set(CMAKE_C_COMPILER ${QUELBY_MINGW_CC})
endif()
set(CMAKE_RC_COMPILER ${QUELBY_MINGW_WINDRES})

if(NOT CMAKE_HOST_WIN32)
  # Look for headers and libraries only in the cross environment, programs
  # only on the build machine.
  set(CMAKE_FIND_ROOT_PATH /usr/${QUELBY_MINGW_PREFIX})
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
endif()
