#!/usr/bin/env bash
# The Windows setup program takes the same switches as the Linux one, under Wine and without a display:
# /? prints the usage into a redirected standard output, a refused line gives 2 with its reason, and silent
# runs end with the codes of their refusals (no payload: 5; a missing root: 7), each with its log.
#   silent_switches.sh BUILD_DIR PROGRAM.exe [DEMO_SETUP.exe]
set -euo pipefail
build=$1 program=$2 demo=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/wine-prefix.sh
source "$here/../../scripts/wine-prefix.sh" "$build"
work=$(mktemp -d "$build/silent-test.XXXXXX")
cleanup() {
  wine_session_stop
  rm -rf "$work"
}
trap cleanup EXIT
unset DISPLAY WAYLAND_DISPLAY
wine_prefix_prepare
wine_session_start

fail() { echo "FAIL: $*" >&2; exit 1; }
win() { winepath -w "$1"; }

run() { # expected-code program switch...: stdout and stderr into $work
  local code=$1 status=0
  shift
  (cd "$work" && wine "$@" </dev/null >"$work/out" 2>"$work/err") || status=$?
  [ "$status" = "$code" ] || fail "$* ended with $status, not $code: $(cat "$work/err")"
}

run 0 "$program" '/?'
grep -q '^Usage: KeploSetup' "$work/out" || fail "no usage: $(cat "$work/out")"
run 2 "$program" --mode=fast
grep -qF 'unknown mode "fast"' "$work/err" || fail "no reason: $(cat "$work/err")"

run 5 "$program" /SILENT "/log=$(win "$work/no-payload.log")"
grep -qF ' | exit | 5 | ' "$work/no-payload.log" || fail "log: $(cat "$work/no-payload.log")"
if [ -n "$demo" ]; then
  run 7 "$demo" --silent "--dir=C:\\no\\such\\folder" "/log=$(win "$work/missing-root.log")"
  grep -qF ' | start checks | refused | ' "$work/missing-root.log" || fail "log: $(cat "$work/missing-root.log")"
fi
for log in "$work"/*.log; do
  for secret in 'QZXNB7373rtwqp_greenLantern#' 'HJKWT5858fdrsq' 'PkLmZ4747$%&'; do
    if grep -qF -- "$secret" "$log"; then fail "a password appears in $log"; fi
  done
done
echo "the Windows setup takes the switches and ends with their codes"
