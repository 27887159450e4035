#!/usr/bin/env bash
# The demo setup installs completely on a virtual display, driven by real pointer and key events: welcome
# page, agreement, options (the shipped engine, the install folder chosen in the folder dialog), installing
# page, finish page. Then it checks what a user would find: the application files, the settings file naming
# the server, the engine serving both databases, the desktop launcher, the fonts and the engine's trace
# flag. A second run installs over the first one. Everything the runs touch lives in one private folder (home, runtime folder, registry store,
# engine state, install root), and the engine answers look-ups on a free port instead of the usual one.
#   demo_install.sh DEMO_SETUP SCREENSHOT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/install-lib.sh
source "$here/install-lib.sh"
setup=$(realpath "$1")
payload=$(dirname "$setup")/payload-tree
shots=$2
work=$(mktemp -d)
pids=()

# Programs that run from the private folder: the engine (by its pid file) and, after a failure, whatever
# else is still running from there (an engine that had not written its pid file yet, its setup program).
stop_installed_programs() {
  local pid exe link stopped=()
  for pidfile in "$work"/engine/*/engine.pid; do
    [ -f "$pidfile" ] || continue
    pid=$(cat "$pidfile")
    exe=$(readlink "/proc/$pid/exe" 2>/dev/null) || continue
    if [[ $exe == "$work"/* ]] && kill "$pid" 2>/dev/null; then stopped+=("$pid"); fi
  done
  for link in /proc/[0-9]*/exe; do
    exe=$(readlink "$link" 2>/dev/null) || continue
    pid=${link#/proc/}
    pid=${pid%/exe}
    if [[ $exe == "$work"/* ]] && kill "$pid" 2>/dev/null; then stopped+=("$pid"); fi
  done
  # They are not children of this script: wait for them to be gone.
  for pid in "${stopped[@]}"; do
    for _ in $(seq 50); do [ -d "/proc/$pid" ] || break; sleep 0.1; done
  done
}

cleanup() {
  set +e
  stop_installed_programs
  # The setup next, the display last.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  sed 's/^/setup: /' "$work/setup.log" >&2 2>/dev/null || true
  cat "$work"/engine/*/engine.log 2>/dev/null | sed 's/^/engine: /' >&2
  [ -n "${main:-}" ] && shot failure
  exit 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=("$!")
wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
DISPLAY=:$(cat "$work/display")
export DISPLAY

root=$work/root
app=$root/KeploSystem
mkdir -p "$work"/{home,tmp,run,registry,engine} "$root" "$shots"
chmod 700 "$work/run"
port=$(free_udp_port) || fail "no free UDP port"
export HOME=$work/home TMPDIR=$work/tmp XDG_RUNTIME_DIR=$work/run KEPLO_REGISTRY_ROOT=$work/registry
export KEPLO_SQLENGINE_STATE_ROOT=$work/engine KEPLO_SQLENGINE_SSRP_PORT=$port KEPLO_SSRP_PORT=$port
unset XDG_DATA_HOME XDG_DESKTOP_DIR QT_QPA_PLATFORMTHEME KEPLO_REGSVR32

window_of() { # title -> window id
  xwininfo -root -tree 2>/dev/null | grep -F -- "\"$1\": (" | awk '{ print $1; exit }'
}
has_window() { [ -n "$(window_of "$1")" ]; }
no_window() { ! has_window "$1"; }
has_ended() { ! kill -0 "$1" 2>/dev/null; }

pixel() { # x y -> "R G B" of the setup window
  xwd -id "$main" -silent | xwdtopnm 2>/dev/null | pamcut -left "$1" -top "$2" -width 1 -height 1 |
    pnmtoplainpnm | tr -s ' \n' ' ' | awk '{ print $5, $6, $7 }'
}

# Pixels of the text colour of the earlier-installation hint ("مسیر نصب قبلی یافت شد") under the folder edit.
hint_pixels() {
  xwd -id "$main" -silent | xwdtopnm 2>/dev/null | pamcut -left 467 -top 121 -width 144 -height 17 |
    pnmtoplainpnm | tail -n +4 | tr -s ' \n' ' ' |
    awk '{ n = 0; for (i = 1; i + 2 <= NF; i += 3) if ($(i + 1) > $i + 50 && $(i + 1) > $(i + 2) + 30) n++; print n }'
}

shot() { # name
  xwd -id "$main" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shots/e2e-$1.png" 2>/dev/null || true
}

click() { # x y in the setup window
  xdotool mousemove --window "$main" "$1" "$2" click 1
}

expect_page() { # name seconds
  wait_for "$2" settled_on "$1" || fail "the $1 page was not shown${pass:+ ($pass)}"
  shot "$pass$1"
}

# Page buttons (window = page + (3, 33)): continue/install at page (328, 325) 161x41, the folder button at
# page (16, 48) 105x33, close on the finish page at (237, 304) 161x41.
install_through_wizard() { # folder to choose, whether it holds an earlier installation (yes/no)
  (cd / && exec "$setup" >>"$work/setup.log" 2>&1) &
  setup_pid=$!
  pids+=("$setup_pid")
  wait_for 20 has_window Form35 || fail "the setup window did not appear"
  main=$(window_of Form35)
  expect_page welcome 20
  click "${click_continue[@]}"
  expect_page agreement 10
  click "${click_continue[@]}"
  expect_page options 10
  choose_folder "$1"
  shot "${pass}folder-chosen"
  local hint=no
  [ "$(hint_pixels)" -gt 50 ] && hint=yes
  [ "$hint" = "$2" ] || fail "earlier installation hint shown: $hint"
  local started=$SECONDS
  click "${click_continue[@]}"
  expect_page installing 10
  expect_page finish 120
  echo "installed in $((SECONDS - started)) s"
}

# The folder edit is filled by the folder dialog: the path is typed into the dialog's own edit.
choose_folder() { # folder
  local title="مسیر نصب را انتخاب نمایید"
  click 71 97
  wait_for 10 has_window "$title" || fail "the folder dialog did not open"
  timeout 10 xdotool windowfocus --sync "$(window_of "$title")" || fail "the folder dialog took no focus"
  xdotool type --delay 5 "$1"
  # A completion list, when it opens, takes the first Return.
  for _ in 1 2 3; do
    xdotool key Return
    wait_for 2 no_window "$title" && return 0
  done
  fail "the folder dialog stayed open"
}

# The close button ends the setup.
close_setup() {
  click "${click_close[@]}"
  wait_for 10 has_ended "$setup_pid" || fail "the setup did not end"
  wait "$setup_pid" || fail "the setup ended with status $?"
}

check_installation() {
  check_application_folder "$payload" "$app"
  check_server_line "$app/ConStr.ini" '.\Keplo2012'
  [ -s "$state/engine.pid" ] || fail "the engine setup left no engine running"
  check_databases "$state" "$app/Data"

  # The desktop launcher starts the application in its folder; the application finds its server.
  local launcher="$HOME/Desktop/حسابداری کپلو.desktop" output
  [ -f "$launcher" ] || fail "no desktop launcher: $(ls -A "$HOME/Desktop" 2>&1)"
  grep -qx "Exec=\"$app/Keplo.exe\"" "$launcher" || fail "launcher: $(cat "$launcher")"
  grep -qx "Path=$app/" "$launcher" || fail "launcher working folder: $(cat "$launcher")"
  output=$(cd "$app" && ./Keplo.exe) || fail "the installed application does not run"
  grep -qF 'database server: .\Keplo2012' <<<"$output" || fail "application output: $output"

  # The fonts are installed for the user.
  check_fonts "$payload" "$HOME/.local/share/fonts"

  # The trace flag of the instance in the machine hive of the registry store.
  local section
  section=$(awk '/^\[/ { s = $0 } $0 == "\"SQLArg3\"=\"-T272\"" { print s }' \
    "$KEPLO_REGISTRY_ROOT/HKEY_LOCAL_MACHINE.reg" 2>/dev/null)
  [[ $section == "[HKEY_LOCAL_MACHINE\\"*".KEPLO2012\\"*"\\Parameters]" ]] || fail "trace flag missing ($section)"
}

state=$work/engine/KEPLO2012
pass=
install_through_wizard "$root" no
check_installation
close_setup

# Installing again over it, the user choosing the application folder itself (the page finds the earlier
# installation there): the running engine is kept, the databases it serves stay attached, and the result
# is the same.
engine=$(cat "$state/engine.pid")
pass=again-
install_through_wizard "$app" yes
{ [ "$(cat "$state/engine.pid")" = "$engine" ] && kill -0 "$engine"; } || fail "the engine was not kept running"
check_installation
close_setup
echo "demo setup installed completely in $root, twice"
