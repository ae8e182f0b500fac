#!/bin/bash
# Checks a built libnubo: its dynamic symbol table defines exactly the
# functions of the interface list, which the public header declares in that
# order; its SONAME is libnubo.so.1; it needs no shared object but libc and libm.
set -eu
lib=$1
header=$2
interface=$3
status=0

declared_in_order=$(grep -oE '\bnubo_[A-Za-z0-9_]+ *\(' "$header" | tr -d ' (')
if [ "$declared_in_order" != "$(cat "$interface")" ]; then
  echo "the header's declarations differ from the interface list, or their order does:"
  printf '%s\n' "$declared_in_order" | diff "$interface" - || true
  status=1
fi
declared=$(printf '%s\n' "$declared_in_order" | sort -u)
# The dynamic symbols defined here (readelf reads any target's objects);
# version-node names show up as absolute symbols and are not exports.
defined=$(readelf --dyn-syms -W "$lib" | sed "s/\[<localentry>: [0-9]*\]//" |
  awk 'NR > 3 && $5 != "LOCAL" && $7 != "UND" && $7 != "ABS" { sub(/@.*/, "", $8); print $8 }' | sort -u)
if [ "$declared" != "$defined" ]; then
  echo "exported symbols differ from the header's declarations (< declared, > defined):"
  diff <(printf '%s\n' "$declared") <(printf '%s\n' "$defined") || true
  status=1
fi

soname=$(readelf -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
if [ "$soname" != "libnubo.so.1" ]; then
  echo "SONAME is '$soname', expected libnubo.so.1"
  status=1
fi

for needed in $(readelf -d "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  case "$needed" in
    libc.so.6 | libm.so.6) ;;
    libasan.so.* | libubsan.so.* | libtsan.so.*) [ -n "${NUBO_ALLOW_SANITIZER_RUNTIME:-}" ] || { echo "needs $needed"; status=1; } ;;
    *) echo "needs $needed, beyond libc and libm"; status=1 ;;
  esac
done

[ $status -eq 0 ] && echo "exports: $(echo "$defined" | wc -l) functions; needs only libc and libm"
exit $status
