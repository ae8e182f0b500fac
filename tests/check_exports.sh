#!/bin/bash
# Checks a built library: it defines exactly the functions of the function
# table (which functions/header_check.cpp ties to the header's declarations
# when the table is compiled), and it needs nothing but the C runtime.
#   check_exports.sh LIBRARY INTERFACE_LIST [OBJDUMP]
# INTERFACE_LIST is the table's functions, one a line, as the build writes
# them. An ELF libnubo.so.1 (read with readelf, for any target): its dynamic
# symbols, its SONAME libnubo.so.1, and it needs only libc and libm. A
# nubo.dll (read with the given mingw-w64 objdump): its export table, and it
# imports from no DLL but those every mingw-w64 program needs, KERNEL32.dll
# and the C runtime (msvcrt.dll, or the Universal CRT's api-ms-win-crt-*.dll).
set -eu
lib=$1
interface=$2
objdump=${3:-}
status=0

declared=$(sort -u "$interface")

if [ "${lib%.dll}" != "$lib" ]; then
  dump=$("$objdump" -p "$lib")
  defined=$(printf '%s\n' "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^[[:space:]]*\[ *[0-9]*\] *//p' | sort -u)
  needed=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p')
  allowed="KERNEL32.dll msvcrt.dll api-ms-win-crt-*.dll"
else
  # The dynamic symbols defined here; version-node names show up as absolute
  # symbols and are not exports. Some targets' readelf adds a bracketed note
  # to the visibility: ppc64el's local entry, alpha's "[STD GPLOAD]".
  defined=$(readelf --dyn-syms -W "$lib" | sed "s/ \[[^]]*\]//g" |
    awk 'NR > 3 && $5 != "LOCAL" && $7 != "UND" && $7 != "ABS" { sub(/@.*/, "", $8); print $8 }' | sort -u)
  needed=$(readelf -d "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  allowed="libc.so.6 libm.so.6 libc.so.6.1 libm.so.6.1"  # (alpha's are .6.1)
  [ -n "${NUBO_ALLOW_SANITIZER_RUNTIME:-}" ] && allowed="$allowed libasan.so.* libubsan.so.* libtsan.so.*"
  soname=$(readelf -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  if [ "$soname" != "libnubo.so.1" ]; then
    echo "SONAME is '$soname', expected libnubo.so.1"
    status=1
  fi
fi

if [ "$declared" != "$defined" ]; then
  echo "exported symbols differ from the table's functions (< in the table, > defined):"
  diff <(printf '%s\n' "$declared") <(printf '%s\n' "$defined") || true
  status=1
fi
for dependency in $needed; do
  fits=no
  for pattern in $allowed; do
    # shellcheck disable=SC2053 -- the pattern is a glob on purpose
    [[ $dependency == $pattern ]] && fits=yes
  done
  [ $fits = yes ] || { echo "needs $dependency, beyond $allowed"; status=1; }
done

[ $status -eq 0 ] && echo "exports: $(echo "$defined" | wc -l) functions; needs only $(echo $needed | tr ' ' ',')"
exit $status
