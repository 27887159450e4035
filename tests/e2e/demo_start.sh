#!/usr/bin/env bash
# The demo setup, started from another folder on a virtual display: it stages its payload, opens its one
# borderless window on the welcome page, and a second copy is refused with the start-up error box.
#   demo_start.sh DEMO_SETUP
set -euo pipefail
setup=$(realpath "$1")
work=$(mktemp -d)
pids=()
cleanup() {
  # Programs first, the display last.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
export TMPDIR=$work/tmp XDG_RUNTIME_DIR=$work/run
mkdir -p "$TMPDIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

window_of() { # title -> window id, waiting up to 20 s
  for _ in $(seq 200); do
    id=$(xwininfo -root -tree 2>/dev/null | awk -v t="\"$1\":" '$2 == t { print $1; exit }')
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

pixel() { # window x y -> "R G B"
  xwd -id "$1" -silent | xwdtopnm 2>/dev/null | pamcut -left "$2" -top "$3" -width 1 -height 1 |
    pnmtoplainpnm | tr -s ' \n' ' ' | awk '{ print $5, $6, $7 }'
}

(cd / && exec "$setup" 2>>"$work/setup.log") &
pids+=($!)
main=$(window_of Form35) || fail "the setup window did not appear"
[ -f "$TMPDIR/Keplo.pack" ] || fail "the payload was not staged when started from another folder"
geometry=$(xwininfo -id "$main" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$geometry" = 640x415 ] || fail "window is $geometry, not 640x415"

# Colours: top bar, the welcome page's continue button (blue) and cancel button (silver).
[ "$(pixel "$main" 100 10)" = "0 99 177" ] || fail "top bar colour $(pixel "$main" 100 10)"
[ "$(pixel "$main" 340 370)" = "0 103 184" ] || fail "continue button colour $(pixel "$main" 340 370)"
[ "$(pixel "$main" 170 370)" = "192 192 192" ] || fail "cancel button colour $(pixel "$main" 170 370)"

# A second copy shows the start-up error box and opens no window of its own.
(cd / && exec "$setup" 2>>"$work/setup.log") &
second=$!
pids+=($second)
window_of Error >/dev/null || fail "the second copy showed no error box"
[ "$(xwininfo -root -tree | grep -c '"Form35":')" = 1 ] || fail "the second copy opened a window"
echo "demo setup started on the welcome page; a second copy was refused"
