# Driving a Windows program's window under Wine on a private X display, sourced by test scripts:
#   source tests/wine/x11-window.sh
#   x11_display_start                  # Xvfb on a free display, stopped by x11_display_stop
#   w=$(x11_window_wait "Title" 10)    # the visible window with exactly that title, waited for
#   x11_click "$w" 120 40              # a click at window coordinates
#   x11_screenshot "$w" page.png       # the window as PNG
# There is no window manager: a click into a control gives it the keyboard (windowactivate would fail),
# and every pointer move waits for the server (--sync), or clicks land before the pointer arrived.
# shellcheck shell=bash

_x11_pid=

x11_display_start() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  # Xvfb picks a free display itself and writes its number once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  _x11_pid=$!
  local n=
  read -r -t 10 n <"$fifo" || true
  rm -f "$fifo"
  if [ -z "$n" ]; then
    echo "no X display could be started" >&2
    x11_display_stop
    return 1
  fi
  export DISPLAY=":$n"
}

x11_display_stop() {
  if [ -n "$_x11_pid" ]; then
    kill "$_x11_pid" 2>/dev/null || true
    wait "$_x11_pid" 2>/dev/null || true
    _x11_pid=
  fi
}

# Prints the id of the visible window titled exactly $1, waiting up to $2 seconds (default 10).
x11_window_wait() {
  local title=$1 deadline=$((SECONDS + ${2:-10})) id pattern
  # xdotool matches a regular expression: the title's own brackets and dots are taken literally.
  pattern=$(printf '%s' "$title" | sed 's/[][\.*^$(){}?+|]/\\&/g')
  while [ "$SECONDS" -le "$deadline" ]; do
    id=$(xdotool search --onlyvisible --name "^${pattern}\$" 2>/dev/null | head -n 1) || true
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  echo "no window titled '$title'" >&2
  return 1
}

# Prints "X Y WIDTH HEIGHT" of window $1 on the screen.
x11_window_geometry() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  echo "$X $Y $WIDTH $HEIGHT"
}

# Clicks the left button at ($2, $3) relative to window $1's top left corner.
x11_click() {
  local x y _w _h X Y
  read -r x y _w _h <<<"$(x11_window_geometry "$1")"
  eval "$(xdotool getmouselocation --shell | grep -E '^(X|Y)=')"
  # --sync waits for a move that never comes when the pointer is there already (15 s over a Wine window).
  if [ "$X" = $((x + $2)) ] && [ "$Y" = $((y + $3)) ]; then
    xdotool click 1
  else
    xdotool mousemove --sync $((x + $2)) $((y + $3)) click 1
  fi
}

# Types text into whatever has the keyboard (Persian included).
x11_type() {
  xdotool type --delay 20 -- "$1"
}

# Saves window $1 as the PNG $2; the window alone, so that drop-down lists come out too.
x11_screenshot() {
  xwd -id "$1" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$2.tmp" 2>/dev/null && mv "$2.tmp" "$2"
}
