#!/bin/sh
# Installs a built tree into a fresh prefix and builds two small C programs
# against it, one through find_package(nubo) and one through pkg-config, and
# runs them.
#   install_test.sh BUILD_DIR SOURCE_DIR C_COMPILER
set -eu
build=$1
source=$2
cc=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
libdir=$(dirname "$(find "$work/prefix" -name libnubo.so.1 | head -n 1)")

echo "== find_package(nubo)"
cmake -S "$source/tests/consumer" -B "$work/cmake-consumer" -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_BUILD_RPATH="$libdir" >/dev/null
cmake --build "$work/cmake-consumer" >/dev/null
"$work/cmake-consumer/consumer"

echo "== pkg-config --cflags --libs nubo"
if ! command -v pkg-config >/dev/null; then
  echo "pkg-config is not installed"
  exit 77
fi
flags=$(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs nubo)
"$cc" "$source/tests/consumer/consumer.c" $flags -Wl,-rpath,"$libdir" -o "$work/pkg-config-consumer"
"$work/pkg-config-consumer"
