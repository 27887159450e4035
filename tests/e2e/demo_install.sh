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
# shellcheck source=tests/e2e/linux-lib.sh
source "$here/linux-lib.sh"
setup=$(realpath "$1")
payload=$(dirname "$setup")/payload-tree
shots=$2
work=$(mktemp -d)
pids=()

trap cleanup_run EXIT
fail() { wizard_failure "$@"; }

start_display
root=$work/root
app=$root/KeploSystem
mkdir -p "$root" "$shots"
isolate_run

# Pixels of the text colour of the earlier-installation hint ("مسیر نصب قبلی یافت شد") under the folder edit.
hint_pixels() {
  xwd -id "$main" -silent | xwdtopnm 2>/dev/null | pamcut -left 467 -top 121 -width 144 -height 17 |
    pnmtoplainpnm | tail -n +4 | tr -s ' \n' ' ' |
    awk '{ n = 0; for (i = 1; i + 2 <= NF; i += 3) if ($(i + 1) > $i + 50 && $(i + 1) > $(i + 2) + 30) n++; print n }'
}

# Page buttons (window = page + (3, 33)): continue/install at page (328, 325) 161x41, the folder button at
# page (16, 48) 105x33, close on the finish page at (237, 304) 161x41.
install_through_wizard() { # folder to choose, whether it holds an earlier installation (yes/no)
  start_wizard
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

# What every run of the wizard leaves: the engine it started, the installation, and a log naming each step
# without a password in it. Over an earlier installation the databases are attached already, which the
# attachment step reports as its failure and the final check finds as they should be.
check_wizard_run() {
  [ -s "$state/engine.pid" ] || fail "the engine setup left no engine running"
  check_installation
  local log steps=("extract files" "extract engine package" "install database engine" "install fonts"
    "register components" "final check" "desktop shortcut" "uninstall entry")
  [ -z "$pass" ] && steps+=("create login and attach databases")
  log=$(wizard_log) || fail "the setup wrote no log"
  check_log_steps "$log" "${steps[@]}"
  check_no_passwords "$TMPDIR"/KeploSetup-*.log
}

state=$work/engine/KEPLO2012
pass=
install_through_wizard "$root" no
check_wizard_run
close_setup

# Installing again over it, the user choosing the application folder itself (the page finds the earlier
# installation there): the running engine is kept, the databases it serves stay attached, and the result
# is the same.
engine=$(cat "$state/engine.pid")
pass=again-
install_through_wizard "$app" yes
{ [ "$(cat "$state/engine.pid")" = "$engine" ] && kill -0 "$engine"; } || fail "the engine was not kept running"
check_wizard_run
close_setup
echo "demo setup installed completely in $root, twice"
