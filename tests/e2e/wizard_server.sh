#!/usr/bin/env bash
# The mode that uses an existing database server, through the wizard, against a stand-in instance that
# runs before the setup starts and answers look-ups on loopback only.
#   found    the user selects the mode, the page loads the server list by discovery, the user picks the
#            instance from the list; the installation attaches to it and starts no engine setup.
#   refused  over an earlier installation on that server, which has since become a server on which the
#            user's account is no administrator and the application's login does not exist (the same
#            name, a new engine): every login is refused, the finish page shows the failure text, and
#            nothing of the earlier installation is lost.
#   wizard_server.sh DEMO_SETUP SCREENSHOT_DIR SQLENGINE found|refused
set -euo pipefail
# shellcheck source=tests/e2e/linux-lib.sh
source "$(dirname "$0")/linux-lib.sh"
setup=$(realpath "$1")
payload=$(dirname "$setup")/payload-tree
shots=$2
sqlengine=$3
case=$4
begin_wizard_run "server-$case"
pass=$name-

# Discovery names the instance by the machine's name, which the client then resolves: it must be this
# machine's loopback address, or the test would reach out of the machine.
host=$(hostname | cut -d. -f1 | tr '[:lower:]' '[:upper:]')
address=$(getent ahostsv4 "$host" | awk '{ print $1; exit }')
[[ $address == 127.* ]] || fail "the machine's name $host resolves to ${address:-nothing}, not to loopback"
server="$host\\KEPLOTEST"
start_engine KEPLOTEST

# The server field holds a name.
has_server_name() { [ "$(dark_pixels 134 238 440 22)" -gt 40 ]; }
no_server_name() { [ "$(dark_pixels 134 238 440 22)" -lt 5 ]; }

# The manual mode with an empty server field loads the list by itself and puts the first name into the
# field. The user empties the field and picks the name from the opened list.
pick_from_list() {
  click 151 201 # the manual mode's label
  wait_for 10 has_server_name || fail "discovery put no server into the list"
  shot "${pass}options-loaded"
  click 400 249
  xdotool key ctrl+a BackSpace
  wait_for 5 no_server_name || fail "the server field could not be emptied"
  xdotool key alt+Down
  # The open list is a window of its own over the page, black in the page's own picture.
  list_open() { [ "$(pixel 300 275)" = "0 0 0" ]; }
  wait_for 5 list_open || fail "the server list did not open"
  shot_screen "${pass}list"
  xdotool key Return
  wait_for 5 has_server_name || fail "no server picked from the list"
  shot "${pass}options-picked"
}

if [ "$case" = found ]; then
  start_wizard "/dir=$root"
  pick_from_list
else
  install_earlier /mode=manual "/server=$server"
  kill "$engine_pid"
  wait "$engine_pid" 2>/dev/null || true
  mv "$state" "$work/engine/earlier"
  # Administrator only for an account that is not the one running the setup.
  start_engine KEPLOTEST --admin-uid 65534
  start_wizard /mode=manual "/server=$server" "/dir=$root"
  shot "${pass}options-preset"
fi
started=$SECONDS
click "${click_continue[@]}"
expect_page installing 10
expect_page finish 120
echo "$case: finished in $((SECONDS - started)) s"
log=$(wizard_log) || fail "the setup wrote no log"
! grep -qF '| install database engine | ok |' "$log" || fail "an engine setup ran"
[ ! -e "$work/engine/KEPLO2012" ] || fail "an engine setup started an instance"

if [ "$case" = found ]; then
  check_installation
  check_log_steps "$log" "extract files" "create login and attach databases" "final check" "desktop shortcut"
  close_setup 0
else
  grep -qF '| final check | failed |' "$log" || fail "the final check did not fail"
  grep -q 'Login failed' "$state/engine.log" "$log" || fail "no refused login was reported"
  check_earlier_kept
  close_setup 1
fi
check_no_passwords "$TMPDIR"/KeploSetup-*.log
echo "existing-server mode ($case) through the wizard checked"
