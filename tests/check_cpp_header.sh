#!/bin/bash
# nubo.hpp compiles on its own, without a warning, as C++17 and C++20 under
# each of g++ and clang++ that is installed, with the project's warning set.
#   check_cpp_header.sh INCLUDE_DIR...
set -eu
flags=(-fsyntax-only -Wall -Wextra -Wpedantic -Wconversion -Wshadow -Werror)
for dir in "$@"; do flags+=(-I "$dir"); done
status=0 compiled=0
for compiler in g++ clang++; do
  command -v "$compiler" >/dev/null || continue
  for standard in c++17 c++20; do
    if echo '#include "nubo.hpp"' | "$compiler" -x c++ -std=$standard "${flags[@]}" -; then
      compiled=$((compiled + 1))
    else
      echo "nubo.hpp does not compile cleanly with $compiler -std=$standard"
      status=1
    fi
  done
done
[ $compiled -gt 0 ] || { echo "no C++ compiler found"; exit 1; }
[ $status -eq 0 ] && echo "nubo.hpp: $compiled compilations, no warnings"
exit $status
