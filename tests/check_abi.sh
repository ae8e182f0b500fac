#!/bin/sh
# Compares a built libnubo.so.1 with the ABI baseline in abi/: an
# incompatible change (a function removed, a parameter or result changed)
# fails; a compatible one (a function added) is reported and passes.
#   check_abi.sh LIBRARY BASELINE HEADERS_DIR
# To take a deliberate change as the new baseline, see the README.
set -u
lib=$1
baseline=$2
headers=$3
report=$(abidiff --no-architecture --headers-dir2 "$headers" "$baseline" "$lib")
status=$?
# abidiff's status is a bit set: 1 error, 2 usage error, 4 ABI change,
# 8 incompatible ABI change.
if [ $((status & 3)) -ne 0 ]; then
  echo "abidiff could not compare $lib with $baseline (status $status):"
  echo "$report"
  exit 1
fi
# abidiff calls only removals incompatible; a changed parameter or result
# type (long to int, say) breaks callers too. Only additions are compatible.
changed_or_removed=$(printf '%s\n' "$report" |
  sed -n 's/.*summary: \([0-9]*\) Removed[^,]*, \([0-9]*\) Changed.*/\1 \2/p' | tr ' ' '\n' | grep -cv '^0$')
removed_symbols=$(printf '%s\n' "$report" | grep -c 'Removed .*symbol')
if [ $((status & 8)) -ne 0 ] || [ "$changed_or_removed" -ne 0 ] || [ "$removed_symbols" -ne 0 ]; then
  echo "incompatible ABI change against $baseline:"
  echo "$report"
  exit 1
fi
if [ $((status & 4)) -ne 0 ]; then
  echo "compatible ABI change against $baseline (update the baseline when it is meant):"
  echo "$report"
  exit 0
fi
echo "ABI: the same as $baseline"
