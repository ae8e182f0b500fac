#!/bin/sh
# Installs a built tree into a fresh prefix, runs the installed nubo-calc
# from there (it finds its library through its RUNPATH), and builds small C
# and C++ programs against the install, through find_package(nubo) and
# through pkg-config, and runs them; then C++ programs linked with -lnubo
# alone, as users link them (tests/cpp_link).
# The installed header says which math the build has (MATH: 0 the system's,
# 1 the correctly rounded functions).
#   install_test.sh BUILD_DIR SOURCE_DIR C_COMPILER CXX_COMPILER MATH
set -eu
build=$1
source=$2
cc=$3
cxx=$4
math=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
libdir=$(dirname "$(find "$work/prefix" -name libnubo.so.1 | head -n 1)")
header=$(find "$work/prefix" -name nubo.h | head -n 1)
printf '#include "%s"\nint math = NUBO_MATH_CORRECTLY_ROUNDED;\n' "$header" | "$cc" -E -P -x c - | grep -qx "int math = $math;" ||
  { echo "the installed nubo.h does not say NUBO_MATH_CORRECTLY_ROUNDED $math"; exit 1; }

if [ -x "$work/prefix/bin/nubo-calc" ]; then
  echo "== the installed nubo-calc"
  # An empty loader path: only its RUNPATH finds the library.
  test "$(env -u LD_LIBRARY_PATH "$work/prefix/bin/nubo-calc" gcd 12 18)" = 6
  env -u LD_LIBRARY_PATH "$work/prefix/bin/nubo-calc" --version
fi

echo "== find_package(nubo)"
cmake -S "$source/tests/consumer" -B "$work/cmake-consumer" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_BUILD_RPATH="$libdir" >/dev/null
cmake --build "$work/cmake-consumer" >/dev/null
"$work/cmake-consumer/consumer"
"$work/cmake-consumer/consumer_cpp" >"$work/consumer_cpp.out"
diff "$source/tests/consumer/consumer_cpp.out" "$work/consumer_cpp.out"
"$work/cmake-consumer/consumer_cpp_target" | diff "$source/tests/consumer/consumer_cpp.out" -

echo "== pkg-config --cflags --libs nubo"
if ! command -v pkg-config >/dev/null; then
  echo "pkg-config is not installed"
  exit 77
fi
flags=$(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs nubo)
"$cc" "$source/tests/consumer/consumer.c" $flags -Wl,-rpath,"$libdir" -o "$work/pkg-config-consumer"
"$work/pkg-config-consumer"
"$cxx" -std=c++17 "$source/tests/consumer/consumer.cpp" $flags -Wl,-rpath,"$libdir" -o "$work/pkg-config-consumer-cpp"
"$work/pkg-config-consumer-cpp" | diff "$source/tests/consumer/consumer_cpp.out" -

echo "== nubo.hpp with -lnubo alone"
# As a user links: the install's include and lib folders and -lnubo, under
# --as-needed, with ASan (texts in containers), and -static from libnubo.a.
probe=$source/tests/cpp_link
use="-std=c++17 -I$work/prefix/include -L$libdir"
"$cxx" $use "$probe/texts_and_failures.cpp" -lnubo -Wl,-rpath,"$libdir" -o "$work/link"
"$work/link" | diff "$probe/texts_and_failures.out" -
"$cxx" $use "$probe/texts_and_failures.cpp" -Wl,--as-needed -lnubo -Wl,-rpath,"$libdir" -o "$work/link-as-needed"
"$work/link-as-needed" | diff "$probe/texts_and_failures.out" -
if echo 'int main() { return 0; }' | "$cxx" -x c++ -fsanitize=address - -o "$work/asan-works" 2>/dev/null; then
  "$cxx" $use -O2 -fsanitize=address "$probe/texts_and_failures.cpp" -lnubo -Wl,-rpath,"$libdir" -o "$work/link-asan"
  "$work/link-asan" | diff "$probe/texts_and_failures.out" -
fi
if echo 'int main() { return 0; }' | "$cxx" -x c++ -static - -o "$work/static-works" 2>/dev/null; then
  "$cxx" $use -static "$probe/texts_and_failures.cpp" -lnubo -o "$work/link-static"
  "$work/link-static" | diff "$probe/texts_and_failures.out" -
fi
# A C program takes nothing from the failure rules' archive.
"$cc" -I"$work/prefix/include" "$source/tests/consumer/consumer.c" -L"$libdir" -lnubo -o "$work/c-program"
if nm "$work/c-program" | grep -q nubo_judge; then
  echo "a C program linked the failure rules"
  exit 1
fi
# A program that calls one function imports that one.
"$cxx" $use -O2 "$probe/one_function.cpp" -lnubo -Wl,-rpath,"$libdir" -o "$work/one-function"
"$work/one-function"
imported=$(nm -D --undefined-only "$work/one-function" | grep -o 'nubo_[a-z0-9_]*' | sort -u | tr '\n' ' ')
[ "$imported" = "nubo_gcd " ] || { echo "calling nubo::gcd imports: $imported"; exit 1; }
# ... and links neither text scanner: its rules run with no reading.
if nm "$work/one-function" | grep -q 'nubo_read_'; then
  echo "calling nubo::gcd links the text scanners"
  exit 1
fi
# A discarded result is an error under -Werror=unused-result.
if "$cxx" $use -Werror=unused-result -c "$probe/discarded.cpp" -o "$work/discarded.o" 2>/dev/null; then
  echo "a discarded result of nubo::eval_expr compiles under -Werror=unused-result"
  exit 1
fi
# An object refers to the C functions and to the failure rules by name
# alone: no place in the function table is compiled into it, so a later
# library with more functions gives it the same answers.
"$cxx" $use -c "$probe/texts_and_failures.cpp" -o "$work/probe.o"
{ cat "$build/exported_functions.txt"; echo nubo_judge_by_name; echo nubo_judge_text_by_name; } >"$work/by-name.txt"
strays=$(nm --undefined-only "$work/probe.o" | grep -o 'nubo_[a-z0-9_]*' | sort -u | grep -vxF -f "$work/by-name.txt" || true)
[ -z "$strays" ] || { echo "an object built against nubo.hpp refers to: $strays"; exit 1; }
