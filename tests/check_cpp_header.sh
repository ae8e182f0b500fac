#!/bin/bash
# nubo.hpp compiles on its own, without a warning, as C++17 and C++20 under
# each of g++ and clang++ that is installed, with the project's warning set;
# below C++17 or without exceptions it stops with one #error that points to
# nubo.h; it adds no name to the global namespace and no macro beyond its own
# (NUBO_HPP, NUBO_HPP_SPAN) to what nubo.h declares.
#   check_cpp_header.sh INCLUDE_DIR...
set -eu
flags=(-fsyntax-only -Wall -Wextra -Wpedantic -Wconversion -Wshadow -Werror)
includes=()
for dir in "$@"; do includes+=(-I "$dir"); done
status=0 compiled=0
for compiler in g++ clang++; do
  command -v "$compiler" >/dev/null || continue
  for standard in c++17 c++20; do
    if echo '#include "nubo.hpp"' | "$compiler" -x c++ -std=$standard "${flags[@]}" "${includes[@]}" -; then
      compiled=$((compiled + 1))
    else
      echo "nubo.hpp does not compile cleanly with $compiler -std=$standard"
      status=1
    fi
  done
done
[ $compiled -gt 0 ] || { echo "no C++ compiler found"; exit 1; }

# Below C++17 or without exceptions it stops at once, pointing to nubo.h.
for refused in -std=c++14 "-std=c++17 -fno-exceptions"; do
  # shellcheck disable=SC2086
  said=$(echo '#include "nubo.hpp"' | g++ -x c++ $refused -fsyntax-only "${includes[@]}" - 2>&1 || true)
  errors=$(printf '%s\n' "$said" | grep -c 'error:' || true)
  if [ "$errors" -ne 1 ] || ! printf '%s' "$said" | grep -q '#error.*nubo\.h'; then
    echo "nubo.hpp with $refused does not stop with one #error naming nubo.h:"
    printf '%s\n' "$said" | head -n 5
    status=1
  fi
done

# Its own code alone: every header it includes comes first, so that the
# preprocessed text holds nubo.hpp's lines only.
headers=$(grep -ho '^#include <[a-z_]*>' "$1/nubo.hpp" | sort -u)
own=$(printf '%s\n#include "nubo.h"\n#include <span>\n#include "nubo.hpp"\n' "$headers" |
  g++ -x c++ -std=c++20 -E -P "${includes[@]}" - |
  python3 -c '
import re, sys
text = sys.stdin.read()
start = text.index("namespace nubo")
print(text[start:])')
outside=$(printf '%s' "$own" | python3 -c '
import re, sys
depth, outside = 0, []
for token in re.findall(r"\w+|[{};]", sys.stdin.read()):
    if token == "{": depth += 1
    elif token == "}": depth -= 1
    elif depth == 0 and token not in ("namespace", "nubo", ";"): outside.append(token)
print(" ".join(outside))')
if [ -n "$outside" ]; then
  echo "nubo.hpp declares outside namespace nubo: $outside"
  status=1
fi
macros() { printf '%s\n' "$@" | g++ -x c++ -std=c++20 -E -dM "${includes[@]}" - | awk '{print $2}' | sed 's/(.*//' | sort; }
added=$(comm -13 <(macros '#include "nubo.h"' "$headers" '#include <span>') <(macros '#include "nubo.hpp"') |
  grep -vx 'NUBO_HPP\|NUBO_HPP_SPAN' || true)
if [ -n "$added" ]; then
  echo "nubo.hpp defines macros of its own: $added"
  status=1
fi
[ $status -eq 0 ] && echo "nubo.hpp: $compiled compilations, no warnings, nothing outside namespace nubo"
exit $status
