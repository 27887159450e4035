#!/usr/bin/env bash
# The Windows demo setup installs completely under Wine on a virtual display, driven by real pointer events:
# welcome page, agreement, options, installing page, finish page. Then it checks what a user would find:
# the application folder, the settings file naming the server, the engine serving both databases to the
# application's login, the shortcut on the common desktop starting the application, the fonts, both
# ActiveX controls registered in their own registry views and the engine's trace flag in the 64-bit view.
#   manual:  an engine stand-in this test starts on free ports is found by the options page's server
#            discovery (asking 127.0.0.1 only) and chosen;
#   express: the shipped engine package's setup.exe installs and starts the stand-in as KEPLO2012;
#   silent-manual, silent-express: the same without the window, by the command line's switches; the
#            setup must end with 0 and its log name every step. Then the remover the installation left,
#            started silently from the application folder: refused while the application runs (10), then
#            removing everything but Data and ConStr.ini, the shortcut and the installed-programs entry.
# The setup logs in with integrated security through Wine's ODBC, the host's 32-bit unixODBC and the test
# ODBC driver registered as "SQL Server". Everything lives in one private folder inside the build folder: a
# copy of a prepared Wine prefix (its C: drive is the installation's), TMPDIR (where the wineserver keeps
# its socket), the engine's state and the ODBC registry.
#   setup_install.sh MODE BUILD_DIR KeploSetup.exe DRIVER.so KEPLO_SQLENGINE SCREENSHOT_DIR
set -euo pipefail
mode=$1 build=$2 setup=$3 driver=$4 engine=$5 shots=$6
base=${mode#silent-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/install-lib.sh
source "$here/../e2e/install-lib.sh"
# shellcheck source=tests/wine/x11-window.sh
source "$here/x11-window.sh"
# shellcheck source=scripts/wine-prefix.sh
source "$here/../../scripts/wine-prefix.sh" "$build" clean
payload=$(dirname "$setup")/payload-tree
work=$(mktemp -d "$build/setup-install-$mode.XXXXXX")
engine_pid='' setup_pid='' main=''

cleanup() {
  set +e
  wine_session_stop
  # The engine: the one this test started, or the one the engine package's setup started.
  local pid=$engine_pid
  [ -n "$pid" ] || pid=$(cat "$work"/engine/*/engine.pid 2>/dev/null)
  if [ -n "$pid" ] && kill "$pid" 2>/dev/null; then
    for _ in $(seq 50); do [ -d "/proc/$pid" ] || break; sleep 0.1; done
  fi
  x11_display_stop
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($mode): $*" >&2
  sed 's/^/setup: /' "$work/setup.log" >&2 2>/dev/null || true
  cat "$work"/engine/*/engine.log 2>/dev/null | sed 's/^/engine: /' >&2
  [ -n "$main" ] && shot failure
  exit 1
}

pixel() { # x y -> "R G B" of the setup window
  xwd -id "$main" -silent | xwdtopnm 2>/dev/null | pamcut -left "$1" -top "$2" -width 1 -height 1 |
    pnmtoplainpnm | tr -s ' \n' ' ' | awk '{ print $5, $6, $7 }'
}
# Pixels darker than mid-grey in a rectangle of the setup window: text was drawn there.
dark_pixels() { # x y width height
  xwd -id "$main" -silent | xwdtopnm 2>/dev/null | pamcut -left "$1" -top "$2" -width "$3" -height "$4" |
    pnmtoplainpnm | tail -n +4 | tr -s ' \n' ' ' |
    awk '{ n = 0; for (i = 1; i + 2 <= NF; i += 3) if ($i + $(i + 1) + $(i + 2) < 384) n++; print n }'
}
shot() { x11_screenshot "$main" "$shots/e2e-$mode-$1.png" || true; }
click() { x11_click "$main" "$1" "$2"; }
expect_page() { # name seconds
  wait_for "$2" settled_on "$1" || fail "the $1 page was not shown"
  shot "$1"
}
# The native EDIT of the agreement draws its own frame.
memo_frame="174 174 174"

# A setup built before discovery could be pointed elsewhere would ask the local network's broadcast
# address: such a program is not started.
grep -q KEPLO_DISCOVERY_TARGETS "$setup" || fail "$setup has no discovery override: rebuild it"

mkdir -p "$work"/{tmp,odbc,run,engine} "$shots"
printf '[SQL Server]\nDriver=%s\n' "$driver" >"$work/odbc/odbcinst.ini"
touch "$work/odbc/odbc.ini"
# The prefix every run copies is prepared once per build folder, and never run itself.
wine_prefix_prepare
wine_prefix_copy "$work/prefix"
# Variables for the host side (the driver, the engine package's setup) are in place before Wine starts.
export TMPDIR=$work/tmp ODBCSYSINI=$work/odbc
x11_display_start

# The server: started here (manual), or by the engine package's setup, which the setup runs (express).
case $base in
  manual)
    state=$work/engine/KEPLOE2E
    mkdir -p "$state"
    "$engine" --instance KEPLOE2E --state "$state" --ssrp-port 0 --admin-uid "$(id -u)" >"$state/engine.log" 2>&1 &
    engine_pid=$!
    wait_for 10 grep -qs '^ssrp on ' "$state/engine.log" || fail "the engine did not start"
    port=$(sed -n 's/^ssrp on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$state/engine.log")
    # Discovery reports the stand-in's machine name, the host's name in capitals.
    server="$(hostname | cut -d. -f1 | tr '[:lower:]' '[:upper:]')\\KEPLOE2E"
    ;;
  express)
    state=$work/engine/KEPLO2012
    port=$(free_udp_port) || fail "no free UDP port"
    export KEPLO_SQLENGINE_STATE_ROOT=$work/engine KEPLO_SQLENGINE_SSRP_PORT=$port
    server='.\Keplo2012'
    ;;
  *) fail "unknown mode $mode" ;;
esac
export KEPLO_SSRP_PORT=$port KEPLO_DISCOVERY_TARGETS=127.0.0.1:$port
wine_session_start

# The user starts the setup from its own folder.
cp "$setup" "$work/run/KeploSetup.exe"
drive_wizard() {
  (cd "$work/run" && exec wine KeploSetup.exe </dev/null >"$work/setup.log" 2>&1) &
  setup_pid=$!
  main=$(x11_window_wait Form35 20) || fail "the setup window did not appear"
  expect_page welcome 20
  click "${click_continue[@]}"
  expect_page agreement 10
  click "${click_continue[@]}"
  expect_page options 10
  if [ "$mode" = manual ]; then
    # The manual mode with an empty server field loads the server list itself; its first name is chosen.
    click 151 201 # the manual mode's label
    wait_for 10 has_server_name || fail "discovery put no server into the list"
    shot options-manual
  fi
  local started=$SECONDS
  click "${click_continue[@]}"
  expect_page installing 10
  expect_page finish 120
  echo "$mode: installed in $((SECONDS - started)) s"
}
has_server_name() { [ "$(dark_pixels 134 238 440 22)" -gt 40 ]; }
# The unattended run: switches instead of clicks, no window, the outcome in the exit code and the log.
drive_silent() {
  local log="$WINEPREFIX/drive_c/KeploSetup-silent.log" status=0 started=$SECONDS
  local switches=(/silent "/mode=$base" '/dir=C:\' '/log=C:\KeploSetup-silent.log')
  [ "$base" = manual ] && switches+=("/server=$server")
  (cd "$work/run" && exec wine KeploSetup.exe "${switches[@]}" </dev/null >"$work/setup.log" 2>&1) || status=$?
  [ "$status" = 0 ] || fail "the silent setup ended with $status: $(cat "$log" 2>/dev/null)"
  echo "$mode: installed in $((SECONDS - started)) s"
  local steps=("extract files" "create login and attach databases" "install fonts" "register components"
    "engine trace flag" "final check" "desktop shortcut" "uninstall entry")
  [ "$base" = express ] && steps+=("extract engine package" "install database engine" "check pending restart")
  check_log_steps "$log" "${steps[@]}"
  check_no_passwords "$log"
}

if [ "$mode" = "$base" ]; then
  drive_wizard
  # The finish page reports success: its second line (the default user and password) is there.
  [ "$(dark_pixels 150 265 340 45)" -gt 200 ] || fail "the finish page reports a failure"
else
  drive_silent
fi

app=$WINEPREFIX/drive_c/KeploSystem
check_application_folder "$payload" "$app"
[ ! -e "$app/SQL" ] || fail "the unpacked engine package was left in $app/SQL"
check_server_line "$app/ConStr.ini" "$server"
# The engine finds the files the setup attached on the prefix's drive C:.
check_databases "$state" "$WINEPREFIX/dosdevices/c:/KeploSystem/Data"
check_fonts "$payload" "$WINEPREFIX/drive_c/windows/Fonts"

# The shortcut on the common desktop points at the application and, opened as the user would, starts it.
link="$WINEPREFIX/drive_c/users/Public/Desktop/حسابداری کپلو.lnk"
[ -f "$link" ] || fail "no shortcut on the common desktop: $(ls -A "$WINEPREFIX/drive_c/users/Public/Desktop")"
grep -qaF 'C:\KeploSystem\Keplo.exe' "$link" || fail "the shortcut does not point at the application"
wine start /unix "$link" </dev/null >/dev/null 2>&1 || fail "the shortcut could not be opened"
application=$(x11_window_wait "Keplo (demo)" 20) || fail "the shortcut did not start the application"
sleep 0.5
x11_screenshot "$application" "$shots/e2e-$mode-application.png" || true

# In the registry of 64-bit Windows, which the 32-bit setup sees through WOW64: the trace flag in the
# 64-bit view only, and each ActiveX control registered by the regsvr32 of its own kind, in its own view.
reg_value() { # view key value -> the value's data, nothing when absent
  wine reg query "$2" /v "$3" "/reg:$1" </dev/null 2>/dev/null | tr -d '\r' |
    awk -v name="$3" '$1 == name { print $3 }'
}
parameters='HKLM\SOFTWARE\Microsoft\Microsoft SQL Server\MSSQL11.KEPLO2012\MSSQLServer\Parameters'
[ "$(reg_value 64 "$parameters" SQLArg3)" = -T272 ] || fail "no trace flag in the 64-bit view"
[ -z "$(reg_value 32 "$parameters" SQLArg3)" ] || fail "the trace flag went to the 32-bit view"
controls='HKLM\SOFTWARE\KeploDemo\Controls'
[ "$(reg_value 64 "$controls" ARM_ActiveX_X64)" = 'C:\KeploSystem\Tools\ARM_ActiveX_X64.ocx' ] ||
  fail "the 64-bit control is not registered"
[ "$(reg_value 32 "$controls" ARM_ActiveX_X86)" = 'C:\KeploSystem\Tools\ARM_ActiveX_X86.ocx' ] ||
  fail "the 32-bit control is not registered"

# The installed-programs entry, in the 32-bit view where the 32-bit setup and its remover keep it.
entry='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\KeploSystem'
[ "$(reg_value 32 "$entry" NoModify)" = 0x1 ] || fail "no installed-programs entry in the 32-bit view"
[ "$(reg_value 32 "$entry" QuietUninstallString)" = '"C:\KeploSystem\KeploUninstall.exe"' ] ||
  fail "the entry's quiet command does not start the remover: $(wine reg query "$entry" /reg:32 2>&1)"
# reg's console output cannot carry the Persian name: that it is there, and the application's icon.
[ -n "$(reg_value 32 "$entry" DisplayName)" ] || fail "the entry has no name"
[ "$(reg_value 32 "$entry" DisplayIcon)" = 'C:\KeploSystem\Keplo.exe' ] || fail "the entry's icon is not the application"

# The silent runs go on with the remover, started from the application folder as the entry starts it.
if [ "$mode" != "$base" ]; then
  remover_log=$WINEPREFIX/drive_c/KeploUninstall.log
  run_remover() {
    local status=0
    (cd "$work/run" && exec wine 'C:\KeploSystem\KeploUninstall.exe' /uninstall /silent '/log=C:\KeploUninstall.log' \
      </dev/null >>"$work/setup.log" 2>&1) || status=$?
    echo "$status"
  }
  # While the application runs from the folder nothing is removed, and the log names it.
  [ "$(run_remover)" = 10 ] || fail "the remover did not stop for the running application: $(cat "$remover_log")"
  [ -f "$app/Keplo.exe" ] || fail "the remover removed files while the application ran"
  grep -qF 'Keplo.exe' "$remover_log" || fail "the remover's log does not name the running application"
  wine taskkill /f /im Keplo.exe </dev/null >/dev/null 2>&1 || true
  app_ended() { ! x11_window_wait "Keplo (demo)" 0 >/dev/null 2>&1; }
  wait_for 15 app_ended || fail "the application did not end"
  data_sums() { (cd "$app/Data" && sha256sum Keplo.mdf Keplo_log.ldf KeploConfig.mdf KeploConfig_log.ldf); }
  installed=$(data_sums)
  started=$SECONDS
  [ "$(run_remover)" = 0 ] || fail "the remover failed: $(cat "$remover_log")"
  # The folder's remover is deleted once it has ended, by the copy it handed the removal to.
  remover_gone() { [ ! -e "$app/KeploUninstall.exe" ]; }
  wait_for 30 remover_gone || fail "the remover did not remove itself"
  echo "$mode: removed in $((SECONDS - started)) s"
  left=$(cd "$app" && find . -mindepth 1 | sort)
  expected=$(printf '%s\n' ./ConStr.ini ./Data ./Data/Keplo.mdf ./Data/Keplo_log.ldf ./Data/KeploConfig.mdf \
    ./Data/KeploConfig_log.ldf | sort)
  [ "$left" = "$expected" ] || fail "after the removal the application folder holds: $left"
  [ "$(data_sums)" = "$installed" ] || fail "the database files changed in the removal"
  [ ! -e "$link" ] || fail "the shortcut is still on the common desktop"
  [ -z "$(reg_value 32 "$entry" NoModify)" ] || fail "the installed-programs entry is still there"
  check_databases "$state" "$WINEPREFIX/dosdevices/c:/KeploSystem/Data"
  check_log_steps "$remover_log" "remove files" "remove folders" "desktop shortcut" "uninstall entry" \
    "remove the remover"
  grep -qF " | exit | 0 | " "$remover_log" || fail "the remover's log has no exit line"
fi

# The close button ends the setup.
if [ "$mode" = "$base" ]; then
  click "${click_close[@]}"
  setup_ended() { ! kill -0 "$setup_pid" 2>/dev/null; }
  wait_for 15 setup_ended || fail "the setup did not end"
  wait "$setup_pid" || fail "the setup ended with status $?"
fi
echo "$mode: the Windows demo setup installed completely under Wine in $WINEPREFIX"
