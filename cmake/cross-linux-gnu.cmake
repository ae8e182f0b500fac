# Cross-building with Debian's cross compilers for NUBO_CROSS_TARGET (a GNU
# triplet such as aarch64-linux-gnu, i686-linux-gnu, arm-linux-gnueabi or
# mips64el-linux-gnuabi64); the tests run under qemu-user with the target's
# libraries from Debian's cross packages.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES NUBO_CROSS_TARGET)
if(NOT NUBO_CROSS_TARGET)
  message(FATAL_ERROR "set NUBO_CROSS_TARGET to the target's triplet, such as aarch64-linux-gnu")
endif()
string(REGEX REPLACE "-.*" "" NUBO_CROSS_PROCESSOR ${NUBO_CROSS_TARGET})

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${NUBO_CROSS_PROCESSOR})
set(CMAKE_C_COMPILER ${NUBO_CROSS_TARGET}-gcc)
set(CMAKE_CXX_COMPILER ${NUBO_CROSS_TARGET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${NUBO_CROSS_TARGET})

set(CMAKE_FIND_ROOT_PATH /usr/${NUBO_CROSS_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qemu-user names some processors its own way.
set(NUBO_QEMU_PROCESSOR ${NUBO_CROSS_PROCESSOR})
if(NUBO_CROSS_PROCESSOR MATCHES "^i.86$")
  set(NUBO_QEMU_PROCESSOR i386)
elseif(NUBO_CROSS_PROCESSOR STREQUAL "powerpc64le")
  set(NUBO_QEMU_PROCESSOR ppc64le)
elseif(NUBO_CROSS_PROCESSOR STREQUAL "powerpc64")
  set(NUBO_QEMU_PROCESSOR ppc64)
elseif(NUBO_CROSS_PROCESSOR STREQUAL "powerpc")
  set(NUBO_QEMU_PROCESSOR ppc)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${NUBO_QEMU_PROCESSOR} -L /usr/${NUBO_CROSS_TARGET})
# Whether the tests run under an emulator, which makes some of them scale
# down their ranges.
set(NUBO_TESTS_EMULATED ON)
# An x86-64 host runs 32-bit x86 programs itself, through the target's own
# loader; qemu-i386 (7.2) cannot start a thread in them.
if(NUBO_CROSS_PROCESSOR MATCHES "^i.86$" AND CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/${NUBO_CROSS_TARGET}/lib/ld-linux.so.2 --library-path
      /usr/${NUBO_CROSS_TARGET}/lib)
  set(NUBO_TESTS_EMULATED OFF)
endif()

# GoogleTest built for the target from the sources of Debian's googletest.
set(NUBO_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources, built for the target")
