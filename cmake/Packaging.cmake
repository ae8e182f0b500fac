# ---- Packages: a .tar.gz of everything, and Debian packages split the usual
# way: the runtime library, the development files, the tool.
set(NUBO_PACKAGE_MAINTAINER "nubo developers <nubo@example.org>" CACHE STRING
    "The Debian packages' maintainer, name and address")
set(CPACK_PACKAGE_NAME nubo)
set(CPACK_PACKAGE_VENDOR "the nubo developers")
set(CPACK_PACKAGE_CONTACT "${NUBO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR TGZ DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL runtime development tool)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps reads what each binary needs (pow@GLIBC_2.29,
# hypot@GLIBC_2.35, ...) and writes the matching Depends.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/src)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

# Each description: the summary line, then the long description, whose
# first paragraph the three packages share. (No ";" in them: CMake lists.)
set(NUBO_ABOUT "nubo evaluates arithmetic expression texts, solves linear and quadratic
equation texts, and offers closed-form formulas, 64-bit primality, gcd and
lcm, counting, one-pass statistics, 3-vectors and determinants, cubic
calculus and complex arithmetic. It keeps no state, allocates nothing and
is safe on hostile text. Its own arithmetic is defined to the last bit.")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libnubo1)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "exact, predictable numeric routines - shared library
${NUBO_ABOUT}

This package holds the shared library.")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
    ${CMAKE_BINARY_DIR}/debian/symbols ${PROJECT_SOURCE_DIR}/packaging/debian/triggers)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libnubo-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libnubo1 (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "exact, predictable numeric routines - development files
${NUBO_ABOUT}

This package holds the header, the CMake package and the pkg-config file.")
set(CPACK_DEBIAN_TOOL_PACKAGE_NAME nubo-calc)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION math)
# dpkg-shlibdeps knows libnubo.so.1 from no installed package: named here.
set(CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS "libnubo1 (>= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_TOOL_DESCRIPTION "every nubo function from the command line
${NUBO_ABOUT}

This package holds nubo-calc, which evaluates expressions and equations
from its arguments or standard input and calls any function of the
library, printing doubles as their shortest exact digits.")

# What Debian's policy asks of every package: the copyright file, a changelog
# compressed without a timestamp, and for the library a symbols file that
# gives each function the version that brought it.
include(${CMAKE_CURRENT_LIST_DIR}/DebianFiles.cmake)

include(CPack)
