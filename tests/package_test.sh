#!/bin/sh
# Builds the packages of a built tree in a scratch folder and checks what
# each holds: the .tar.gz everything, libnubo1 the library and its SONAME
# link, libnubo-dev the header, the development link and the build files,
# nubo-calc the tool and its man page.
#   package_test.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
status=0

expect() {  # expect LISTING PATH...
  listing=$1
  shift
  for path in "$@"; do
    if ! grep -q -- "$path" "$listing"; then
      echo "$(basename "$listing" .txt) lacks $path"
      status=1
    fi
  done
}
forbid() {  # forbid LISTING PATH...
  listing=$1
  shift
  for path in "$@"; do
    if grep -q -- "$path" "$listing"; then
      echo "$(basename "$listing" .txt) should not hold $path"
      status=1
    fi
  done
}

runtime=$(ls "$work"/libnubo1_*.deb)
development=$(ls "$work"/libnubo-dev_*.deb)
tool=$(ls "$work"/nubo-calc_*.deb)
archive=$(ls "$work"/nubo-*.tar.gz)
dpkg-deb -c "$runtime" >"$work/libnubo1.txt"
dpkg-deb -c "$development" >"$work/libnubo-dev.txt"
dpkg-deb -c "$tool" >"$work/nubo-calc.txt"
tar -tzvf "$archive" >"$work/archive.txt"

expect "$work/libnubo1.txt" ./usr/lib/libnubo.so.1.0.0 "./usr/lib/libnubo.so.1 -> libnubo.so.1.0.0"
forbid "$work/libnubo1.txt" nubo.h "libnubo.so ->" nubo.pc
expect "$work/libnubo-dev.txt" ./usr/include/nubo.h "./usr/lib/libnubo.so -> libnubo.so.1" \
  ./usr/lib/pkgconfig/nubo.pc ./usr/lib/cmake/nubo/nuboConfig.cmake ./usr/lib/cmake/nubo/nuboConfigVersion.cmake \
  ./usr/lib/cmake/nubo/nuboTargets.cmake
forbid "$work/libnubo-dev.txt" libnubo.so.1.0.0
expect "$work/archive.txt" include/nubo.h lib/libnubo.so.1.0.0 lib/pkgconfig/nubo.pc lib/cmake/nubo/nuboConfig.cmake
expect "$work/nubo-calc.txt" ./usr/bin/nubo-calc
if command -v help2man >/dev/null; then expect "$work/nubo-calc.txt" ./usr/share/man/man1/nubo-calc.1; fi
forbid "$work/nubo-calc.txt" libnubo.so nubo.h
dpkg-deb -f "$tool" Depends | grep -q "libnubo1 (>= 1.0.0)" || { echo "nubo-calc does not depend on libnubo1"; status=1; }
dpkg-deb -f "$development" Depends | grep -q "libnubo1 (= 1.0.0)" || { echo "libnubo-dev does not depend on libnubo1"; status=1; }

[ $status -eq 0 ] && echo "packages: $(basename "$runtime"), $(basename "$development"), $(basename "$tool"), $(basename "$archive")"
exit $status
