#!/usr/bin/env bash
# The demo payload extracted by keplo-unzip is byte-identical to the tree it was packed from, and every
# file carries its modification time to two seconds.
#   demo-payload-roundtrip.sh SOURCE_DIR PROGRAMS_DIR KEPLO_UNZIP
set -euo pipefail
src=$1 programs=$2 unzip=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$src/scripts/make-demo-payload.sh" "$work/payload.zip" "$programs" >/dev/null
"$unzip" -p 'QZXNB7373rtwqp_greenLantern#' "$work/payload.zip" "$work/out"

diff -r "$work/payload-tree" "$work/out"
export LC_ALL=C
(cd "$work/payload-tree" && find . -type f -printf '%p\t%T@\n' | sort) >"$work/src.times"
(cd "$work/out" && find . -type f -printf '%p\t%T@\n' | sort) >"$work/out.times"
join -t "$(printf '\t')" "$work/src.times" "$work/out.times" | awk -F '\t' '
  { d = $2 - $3; if (d < 0) d = -d; if (d >= 2) { print "time differs: " $1 " " $2 " " $3; bad = 1 } n++ }
  END { if (n == 0) { print "no files compared"; exit 1 } exit bad }'
test "$(wc -l <"$work/src.times")" -eq "$(wc -l <"$work/out.times")"
