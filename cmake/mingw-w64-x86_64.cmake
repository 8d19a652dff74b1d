# Cross build for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64).
#
# The posix-threads flavour of the compiler is preferred: its libstdc++ has
# std::thread and std::mutex. Either flavour links statically into one exe.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUELBY_MINGW_PREFIX x86_64-w64-mingw32)

find_program(QUELBY_MINGW_CXX NAMES ${QUELBY_MINGW_PREFIX}-g++-posix ${QUELBY_MINGW_PREFIX}-g++ REQUIRED)
find_program(QUELBY_MINGW_CC NAMES ${QUELBY_MINGW_PREFIX}-gcc-posix ${QUELBY_MINGW_PREFIX}-gcc)
find_program(QUELBY_MINGW_WINDRES NAMES ${QUELBY_MINGW_PREFIX}-windres REQUIRED)

set(CMAKE_CXX_COMPILER ${QUELBY_MINGW_CXX})
if(QUELBY_MINGW_CC)
  set(CMAKE_C_COMPILER ${QUELBY_MINGW_CC})
endif()
set(CMAKE_RC_COMPILER ${QUELBY_MINGW_WINDRES})

# Look for headers and libraries only in the cross environment, programs only
# on the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${QUELBY_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
