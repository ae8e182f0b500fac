# Cross-building for Windows with Debian's mingw-w64 (its POSIX-thread
# variant, for std::thread); the tests run under wine. NUBO_WINDOWS_PROCESSOR
# is x86_64 (the default) or i686, for 32-bit Windows.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES NUBO_WINDOWS_PROCESSOR)
if(NOT NUBO_WINDOWS_PROCESSOR)
  set(NUBO_WINDOWS_PROCESSOR x86_64)
endif()
set(NUBO_MINGW_TARGET ${NUBO_WINDOWS_PROCESSOR}-w64-mingw32)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${NUBO_WINDOWS_PROCESSOR})
set(CMAKE_C_COMPILER ${NUBO_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NUBO_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${NUBO_MINGW_TARGET}-windres)
set(CMAKE_DLLTOOL ${NUBO_MINGW_TARGET}-dlltool)

set(CMAKE_FIND_ROOT_PATH /usr/${NUBO_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs carry the C and C++ runtimes and winpthread inside, so that they
# need only nubo.dll beside them and what every Windows has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# GoogleTest built for the target from the sources of Debian's googletest.
set(NUBO_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources, built for the target")
