#!/usr/bin/env bash
# Runs one libFuzzer target of a fuzzing build (KEPLO_FUZZ, see docs/fuzzing.md) for a while at the lowest
# priority, starting from its committed corpus, then merges what it found back into that corpus, keeping
# only the inputs that add coverage (-merge=1). Findings (crash-*, leak-*, timeout-*, oom-*) are copied to
# BUILD/fuzz-findings/TARGET/. Prints libFuzzer's first and last status lines and its final statistics.
#   scripts/fuzz.sh BUILD TARGET SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
if [ $# -ne 3 ]; then
  echo "usage: $0 BUILD TARGET SECONDS" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
target=$2
seconds=$3

case $target in
  keplo_fuzz_archive_open_list | keplo_fuzz_archive_extract_memory)
    program=tests/archive/fuzz/$target corpus=tests/archive/fuzz/corpus ;;
  keplo_http_fuzzer) program=tests/download/fuzz/$target corpus=tests/download/fuzz/corpus ;;
  keplo_sqlengine_wire_fuzzer) program=tests/sqlengine/$target corpus=tests/sqlengine/fuzz-corpus ;;
  keplo_sqlprov_ssrp_fuzzer) program=tests/sqlprov/$target corpus=tests/sqlprov/fuzz/corpus ;;
  *)
    echo "unknown fuzz target: $target" >&2
    exit 2
    ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$build/fuzz-findings/$target"
cp "$root/$corpus"/* "$work/corpus/"

# One input that runs longer than 10 s or takes more than 2 GB is a finding of its own. The log is kept
# whatever happens next.
nice -n 19 "$build/$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/" "$work/corpus" >"$work/log" 2>&1 || true
cp "$work/log" "$build/fuzz-findings/$target/last-run.log"
# libFuzzer separates the run number from the event with a tab.
grep -E '^#[0-9]+[[:space:]]+INITED' "$work/log" | head -n 1 || true
grep -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE)' "$work/log" | tail -n 1 || true
grep -E '^stat::|^==[0-9]+==ERROR|^SUMMARY' "$work/log" || true
for finding in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
  [ -e "$finding" ] && cp "$finding" "$build/fuzz-findings/$target/" && echo "finding: $(basename "$finding")"
done

# Only inputs that add coverage to what the committed corpus already reaches join it.
nice -n 19 "$build/$program" -merge=1 "$root/$corpus" "$work/corpus" >"$work/merge.log" 2>&1
cp "$work/merge.log" "$build/fuzz-findings/$target/last-merge.log"
grep -E 'MERGE-OUTER: [0-9]+ new files' "$work/merge.log" || tail -n 3 "$work/merge.log"
