#!/bin/bash
# Checks a built nubo.dll: its export table names exactly the functions of
# the interface list, which the public header declares in that order, and it
# imports from no DLL but those every mingw-w64 program needs: KERNEL32.dll
# and the C runtime, msvcrt.dll (or the Universal CRT's api-ms-win-crt-*).
#   check_exports_pe.sh DLL HEADER INTERFACE_LIST OBJDUMP
set -eu
dll=$1
header=$2
interface=$3
objdump=$4
status=0

declared_in_order=$(grep -oE '\bnubo_[A-Za-z0-9_]+ *\(' "$header" | tr -d ' (')
if [ "$declared_in_order" != "$(cat "$interface")" ]; then
  echo "the header's declarations differ from the interface list, or their order does:"
  printf '%s\n' "$declared_in_order" | diff "$interface" - || true
  status=1
fi
declared=$(printf '%s\n' "$declared_in_order" | sort -u)
dump=$("$objdump" -p "$dll")
exported=$(printf '%s\n' "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[ *[0-9]*\] *//p' | sort -u)
if [ "$declared" != "$exported" ]; then
  echo "exported functions differ from the header's declarations (< declared, > exported):"
  diff <(printf '%s\n' "$declared") <(printf '%s\n' "$exported") || true
  status=1
fi

for imported in $(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
  case "$imported" in
    KERNEL32.dll | msvcrt.dll | api-ms-win-crt-*.dll) ;;
    *) echo "imports $imported, beyond KERNEL32.dll and the C runtime"; status=1 ;;
  esac
done

[ $status -eq 0 ] && echo "exports: $(echo "$exported" | wc -l) functions; imports only KERNEL32.dll and the C runtime"
exit $status
