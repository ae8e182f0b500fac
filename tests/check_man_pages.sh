#!/bin/bash
# Every exported function has its section-3 page, and so has nubo(3); each
# page renders without a warning from man and groff.
#   check_man_pages.sh MAN3_DIR INTERFACE_LIST
set -eu
pages=$1
status=0
for name in nubo $(cat "$2"); do
  page=$pages/$name.3
  if [ ! -f "$page" ]; then
    echo "no page $name(3)"
    status=1
    continue
  fi
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null || echo "man failed on $page")
  if [ -n "$warnings" ]; then
    echo "$name(3): $warnings"
    status=1
  fi
  grep -q '^\.SH SEE ALSO' "$page" || { echo "$name(3) has no SEE ALSO"; status=1; }
done
[ $status -eq 0 ] && echo "man pages: $(($(wc -l <"$2") + 1)), rendered without a warning"
exit $status
