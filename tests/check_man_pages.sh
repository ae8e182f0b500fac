#!/bin/bash
# Every exported function has its section-3 page, and so have nubo(3) and
# nubo.hpp(3); each page renders without a warning from man and groff,
# within 80 columns, with no word hyphenated across lines, and its sections
# in the order of man-pages(7).
#   check_man_pages.sh MAN3_DIR INTERFACE_LIST
set -eu
pages=$1
status=0
# man-pages(7)'s order of the sections a page may have.
order="NAME LIBRARY SYNOPSIS DESCRIPTION RETURN_VALUE ERRORS ATTRIBUTES VERSIONS STANDARDS HISTORY NOTES BUGS EXAMPLES SEE_ALSO"
for name in nubo nubo.hpp $(cat "$2"); do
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
  # A line wider than 80 columns, or one that ends in groff's hyphen (U+2010).
  wide=$(MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null |
    python3 -c 'import sys; print(" ".join(str(n + 1) for n, l in enumerate(sys.stdin.read().splitlines())
                                         if len(l) > 80 or l.endswith("\u2010")))')
  [ -z "$wide" ] || { echo "$name(3): lines wider than 80 columns or hyphenated: $wide"; status=1; }
  sections=$(sed -n 's/^\.SH "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$page" | tr ' ' _ | tr '\n' ' ')
  in_order=$(for s in $order; do case " $sections " in *" $s "*) printf '%s ' "$s" ;; esac; done)
  [ "$sections" = "$in_order" ] || { echo "$name(3): sections $sections, not in the order $in_order"; status=1; }
done
[ $status -eq 0 ] && echo "man pages: $(($(wc -l <"$2") + 2)), rendered without a warning, within 80 columns, in order"
exit $status
