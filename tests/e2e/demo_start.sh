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

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=:$(cat "$work/display")
export DISPLAY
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

# The window can be mapped before its first paint or its final size: look again for up to 10 s.
eventually() { # expected command... -> succeeds once the command prints the expected text
  local expected=$1 got=""
  shift
  for _ in $(seq 100); do
    got=$("$@" 2>/dev/null || true)
    [ "$got" = "$expected" ] && return 0
    sleep 0.1
  done
  echo "$got"
  return 1
}
geometry_of() {
  xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

(cd / && exec "$setup" 2>>"$work/setup.log") &
pids+=($!)
main=$(window_of Form35) || fail "the setup window did not appear"
[ -f "$TMPDIR/Keplo.pack" ] || fail "the payload was not staged when started from another folder"
got=$(eventually 640x415 geometry_of "$main") || fail "window is $got, not 640x415"

# Colours: top bar, the welcome page's continue button (blue) and cancel button (silver).
got=$(eventually "0 99 177" pixel "$main" 100 10) || fail "top bar colour $got"
got=$(eventually "0 103 184" pixel "$main" 340 370) || fail "continue button colour $got"
got=$(eventually "192 192 192" pixel "$main" 170 370) || fail "cancel button colour $got"

# A second copy shows the start-up error box and opens no window of its own.
(cd / && exec "$setup" 2>>"$work/setup.log") &
second=$!
pids+=("$second")
window_of Error >/dev/null || fail "the second copy showed no error box"
[ "$(xwininfo -root -tree | grep -c '"Form35":')" = 1 ] || fail "the second copy opened a window"
echo "demo setup started on the welcome page; a second copy was refused"
