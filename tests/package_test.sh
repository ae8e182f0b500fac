#!/bin/sh
# Builds the packages of a built tree in a scratch folder and checks what
# each holds: the .tar.gz everything, libnubo1 the library and its SONAME
# link in the multiarch folder, libnubo-dev the headers (C and C++), the
# development link, the function table's archive, the build files and the
# section-3 pages, nubo-calc the tool and its man page; that their
# dependencies come from dpkg-shlibdeps; and that lintian finds no error or
# warning in them.
#   package_test.sh BUILD_DIR VERSION NEWEST_SINCE
# (NEWEST_SINCE: the newest function's version, which nubo-calc, calling
# every function, needs of the library.)
set -eu
build=$1
version=$2
newest_since=$3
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

lib=./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
expect "$work/libnubo1.txt" $lib/libnubo.so.$version "$lib/libnubo.so.1 -> libnubo.so.$version" \
  ./usr/share/doc/libnubo1/copyright ./usr/share/doc/libnubo1/changelog.gz
forbid "$work/libnubo1.txt" nubo.h "libnubo.so ->" nubo.pc
# libnubo.so is the linker script that names the failure rules' archive
# and libnubo.so.1; libnubo.a is the whole library for -static.
expect "$work/libnubo-dev.txt" ./usr/include/nubo.h "$lib/libnubo.so$" $lib/libnubo.a \
  $lib/pkgconfig/nubo.pc $lib/cmake/nubo/nuboConfig.cmake $lib/cmake/nubo/nuboConfigVersion.cmake \
  $lib/cmake/nubo/nuboTargets.cmake ./usr/share/doc/libnubo-dev/copyright \
  ./usr/include/nubo.hpp $lib/libnubo_function_table.a \
  ./usr/share/man/man3/nubo.3.gz ./usr/share/man/man3/nubo_eval_expr.3.gz
forbid "$work/libnubo-dev.txt" libnubo.so.$version
expect "$work/archive.txt" include/nubo.h "lib/.*libnubo.so.$version" "lib/.*pkgconfig/nubo.pc" "lib/.*cmake/nubo/nuboConfig.cmake"
expect "$work/nubo-calc.txt" ./usr/bin/nubo-calc
expect "$work/nubo-calc.txt" ./usr/share/man/man1/nubo-calc.1.gz
forbid "$work/nubo-calc.txt" libnubo.so nubo.h
# Under /usr the loader finds the library itself: the packaged tool keeps no RUNPATH.
mkdir "$work/tool" && dpkg-deb -x "$tool" "$work/tool"
if readelf -d "$work/tool/usr/bin/nubo-calc" | grep -Eq 'RUNPATH|RPATH'; then
  echo "the packaged nubo-calc has a RUNPATH"
  status=1
fi
dpkg-deb -f "$tool" Depends | grep -q "libnubo1 (>= $newest_since)" || { echo "nubo-calc does not depend on libnubo1"; status=1; }
# From dpkg-shlibdeps: the newest symbol version the library takes from libc
# (hypot@GLIBC_2.35 on x86-64), not a hand-written guess.
needed=$(readelf --dyn-syms -W "$build/src/libnubo.so.1" | grep -o 'GLIBC_2\.[0-9]*' | sort -t. -k2 -n | tail -n 1 | sed 's/GLIBC_//')
dpkg-deb -f "$runtime" Depends | grep -q "libc6 (>= $needed)" ||
  { echo "libnubo1 should depend on libc6 (>= $needed): $(dpkg-deb -f "$runtime" Depends)"; status=1; }
dpkg-deb -I "$runtime" shlibs | grep -q "^libnubo 1 libnubo1 (>= $version)" || { echo "libnubo1 has no shlibs"; status=1; }
dpkg-deb -I "$runtime" symbols | grep -q "^ nubo_eval_expr@NUBO_1 1.0.0" || { echo "libnubo1 has no symbols file"; status=1; }
dpkg-deb -f "$development" Depends | grep -q "libnubo1 (= $version)" || { echo "libnubo-dev does not depend on libnubo1"; status=1; }

if command -v lintian >/dev/null; then
  if ! lintian --fail-on error,warning "$runtime" "$development" "$tool"; then
    echo "lintian reports errors or warnings"
    status=1
  fi
else
  echo "lintian is not installed: the packages are not checked with it"
fi

[ $status -eq 0 ] && echo "packages: $(basename "$runtime"), $(basename "$development"), $(basename "$tool"), $(basename "$archive")"
exit $status
