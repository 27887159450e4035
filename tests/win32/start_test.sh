#!/usr/bin/env bash
# The Windows setup program starts: under Wine on a private X display it shows its 640 x 415 welcome page (top
# bar, page and continue button in their colours) within 5 seconds of its start; a second copy meanwhile shows
# the start-up error box; and a click on the close image ends the program. SETUP.exe is a setup with its
# payload (the demo's), or, with keplo-pack.exe given, the bare program, which gets a small payload here.
#   start_test.sh BUILD_DIR SETUP.exe [keplo-pack.exe]
set -euo pipefail
build=$1 setup=$2 pack=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/x11-window.sh
source "$here/../wine/x11-window.sh"
# shellcheck source=scripts/wine-prefix.sh
source "$here/../../scripts/wine-prefix.sh" "$build" win32
work=$(mktemp -d "$build/start-test.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wine_session_stop
  x11_display_stop
  rm -rf "$work"
}
trap cleanup EXIT
x11_display_start
wine_prefix_prepare
wine_session_start

# "R G B" of the pixel at (x, y) of a PNG.
pixel() {
  pngtopnm "$1" | pnmcut "$2" "$3" 1 1 | pnmnoraw | tr -s '[:space:]' ' ' | cut -d' ' -f5-7
}
welcome_shown() {
  x11_screenshot "$1" "$work/shot.png" &&
    [ "$(pixel "$work/shot.png" 10 10)" = "0 99 177" ] &&    # top bar, FF0063B1
    [ "$(pixel "$work/shot.png" 10 45)" = "255 255 255" ] &&  # the page
    [ "$(pixel "$work/shot.png" 333 360)" = "0 103 184" ]     # the continue button's frame, FF0067B8
}

if [ -n "$pack" ]; then
  head -c 4096 /dev/urandom >"$work/payload.zip"
  wine "$pack" "$(winepath -w "$work/KeploSetup.exe")" "$(winepath -w "$setup")" "$(winepath -w "$work/payload.zip")" \
    </dev/null >/dev/null
else
  cp "$setup" "$work/KeploSetup.exe"
fi
cd "$work"
started=$(date +%s%N)
wine KeploSetup.exe </dev/null >"$work/setup.log" 2>&1 &
pids+=($!)
setup_pid=$!
window=$(x11_window_wait "Form35" 5)
until welcome_shown "$window"; do
  if [ $((($(date +%s%N) - started) / 1000000)) -gt 5000 ]; then
    echo "the welcome page was not shown within 5 s"
    exit 1
  fi
  sleep 0.05
done
elapsed=$((($(date +%s%N) - started) / 1000000))
read -r _ _ width height <<<"$(x11_window_geometry "$window")"
echo "welcome page shown ${elapsed} ms after the start, window ${width} x ${height}"
[ "$width" = 640 ] && [ "$height" = 415 ] || { echo "the window is not 640 x 415"; exit 1; }

# A second copy refuses to run: its error box comes up, and it stays with the box until closed.
wine KeploSetup.exe </dev/null >/dev/null 2>&1 &
pids+=($!)
x11_window_wait "Error" 10 >/dev/null

# The close image (27 x 23 at 608, 5) ends the program.
x11_click "$window" 621 16
for _ in $(seq 100); do
  kill -0 "$setup_pid" 2>/dev/null || exit 0
  sleep 0.1
done
echo "the program did not end after a click on the close image"
exit 1
