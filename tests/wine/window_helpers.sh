#!/usr/bin/env bash
# The window helpers against a real Win32 window under Wine on Xvfb: the window is found by its title, a
# click on its button ends the program with the button's status, and the screenshot has the window's size.
#   window_helpers.sh BUILD_DIR CLICK_TARGET.exe OUT_DIR
set -euo pipefail
build=$1 program=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/x11-window.sh
source "$here/x11-window.sh"
# shellcheck source=scripts/wine-prefix.sh
source "$here/../../scripts/wine-prefix.sh" "$build" x11
program_pid=
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  wine_session_stop
  x11_display_stop
}
trap cleanup EXIT
x11_display_start
wine_prefix_prepare
wine_session_start
mkdir -p "$out"

wine "$program" </dev/null >/dev/null 2>&1 &
program_pid=$!
window=$(x11_window_wait "Keplo click target (test)" 20)
x11_screenshot "$window" "$out/click-target.png"
read -r _ _ width height <<<"$(x11_window_geometry "$window")"
pngtopnm "$out/click-target.png" >"$out/click-target.pnm"
size=$(pnmfile "$out/click-target.pnm")
rm -f "$out/click-target.pnm"
case "$size" in
  *"300 by 200"*) ;;
  *) echo "window ${width}x$height, screenshot: $size"; exit 1 ;;
esac
x11_click "$window" 150 100
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" = 7 ] || { echo "the click did not reach the button (exit status $status)"; exit 1; }
