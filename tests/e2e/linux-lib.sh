# What the Linux whole-program scripts share beyond install-lib.sh (sourced, with it): the private folder a
# run works in and its environment, the programs a run leaves behind, the check of a whole installation of
# the Linux demo, the servers a run starts, an earlier installation, and the driving of the wizard. The
# caller sets `work` (its private folder) and `pids` (what it started), `setup`, `root`, `app`, `shots` and
# `sqlengine` as far as it uses them, and defines fail().
# shellcheck shell=bash
# shellcheck disable=SC2154 # the caller's variables above
# shellcheck disable=SC2317 # conditions defined inside functions are called through wait_for
# shellcheck source=tests/e2e/install-lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/install-lib.sh"

# A TCP port nothing listens on.
free_tcp_port() {
  local port
  for _ in $(seq 50); do
    port=$((20000 + RANDOM % 12000))
    [ -z "$(ss -Htan "sport = :$port")" ] && { echo "$port"; return 0; }
  done
  return 1
}

# Points every stand-in at the private folder: home (desktop launcher, fonts), temporary folder (staged
# payload, engine configuration, logs), runtime folder (single-instance lock), registry store, engine state,
# and one free UDP port for instance look-ups instead of the usual one.
isolate_run() {
  mkdir -p "$work"/{home,tmp,run,registry,engine}
  chmod 700 "$work/run"
  local port
  port=$(free_udp_port) || fail "no free UDP port"
  export HOME=$work/home TMPDIR=$work/tmp XDG_RUNTIME_DIR=$work/run KEPLO_REGISTRY_ROOT=$work/registry
  export KEPLO_SQLENGINE_STATE_ROOT=$work/engine KEPLO_SQLENGINE_SSRP_PORT=$port KEPLO_SSRP_PORT=$port
  # Discovery asks the loopback address only, on the run's own port.
  export KEPLO_DISCOVERY_TARGETS=127.0.0.1:$port
  unset XDG_DATA_HOME XDG_DESKTOP_DIR QT_QPA_PLATFORMTHEME KEPLO_REGSVR32
}

# Programs that run from the private folder: engines (by their pid files) and, after a failure, whatever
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
  # They are not children of the script: wait for them to be gone.
  for pid in "${stopped[@]}"; do
    for _ in $(seq 50); do [ -d "/proc/$pid" ] || break; sleep 0.1; done
  done
}

# The installation in $app against the payload tree $payload, the engine whose state folder is $state
# serving it: the files ($extra_files, one per line, beyond the payload), the settings file naming $server
# (default the local instance of the automatic modes), the databases, the desktop launcher and the
# application it starts, the fonts and the engine's trace flag.
check_installation() {
  local server=${server:-.\\Keplo2012}
  check_application_folder "$payload" "$app" "${extra_files:-}"
  check_server_line "$app/ConStr.ini" "$server"
  check_databases "$state" "$app/Data"

  local launcher="$HOME/Desktop/حسابداری کپلو.desktop" output
  [ -f "$launcher" ] || fail "no desktop launcher: $(ls -A "$HOME/Desktop" 2>&1)"
  grep -qx "Exec=\"$app/Keplo.exe\"" "$launcher" || fail "launcher: $(cat "$launcher")"
  grep -qx "Path=$app/" "$launcher" || fail "launcher working folder: $(cat "$launcher")"
  output=$(cd "$app" && ./Keplo.exe) || fail "the installed application does not run"
  grep -qF "database server: $server" <<<"$output" || fail "application output: $output"

  check_fonts "$payload" "$HOME/.local/share/fonts"

  # The trace flag of the local instance in the machine hive of the registry store, whatever the server.
  local section
  section=$(awk '/^\[/ { s = $0 } $0 == "\"SQLArg3\"=\"-T272\"" { print s }' \
    "$KEPLO_REGISTRY_ROOT/HKEY_LOCAL_MACHINE.reg" 2>/dev/null)
  [[ $section == "[HKEY_LOCAL_MACHINE\\"*".KEPLO2012\\"*"\\Parameters]" ]] || fail "trace flag missing ($section)"
}

# Ends what the run started, by pid, in reverse order (the setup before the display), after the programs
# that run from the private folder; then removes the folder. Scripts set it as their EXIT trap.
cleanup_run() {
  set +e
  stop_installed_programs
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}

# nginx on a free loopback port ($port) serving $work/www, at most RATE bytes a second per answer when
# given; its pid is $nginx_pid (also in pids for the clean-up). Started again on the same port when
# $port is set already.
start_nginx() { # [rate]
  local prefix=$work/nginx rate=${1:-0}
  mkdir -p "$prefix" "$work/www"
  port=${port:-$(free_tcp_port)} || fail "no free TCP port"
  cat >"$prefix/nginx.conf" <<CONF
daemon off;
master_process off;
worker_processes 1;
pid $prefix/nginx.pid;
error_log $prefix/error.log;
events { worker_connections 64; }
http {
  access_log $prefix/access.log;
  client_body_temp_path $prefix/t1; proxy_temp_path $prefix/t2; fastcgi_temp_path $prefix/t3;
  uwsgi_temp_path $prefix/t4; scgi_temp_path $prefix/t5;
  default_type application/octet-stream;
  server { listen 127.0.0.1:$port; root $work/www; limit_rate $rate; }
}
CONF
  /usr/sbin/nginx -p "$prefix" -e "$prefix/error.log" -c "$prefix/nginx.conf" &
  nginx_pid=$!
  pids+=("$nginx_pid")
  wait_for 10 bash -c "exec 3<>/dev/tcp/127.0.0.1/$port" 2>/dev/null || fail "nginx did not start"
}

# The demo's engine package as the download server offers it, under www/packages/SQL64.zip.
serve_package() {
  local demo package
  demo=$(dirname "$setup")
  package=$demo/download/SQL64.zip
  [ -f "$package" ] || package=$demo/engine/SQL64E.zip
  mkdir -p "$work/www/packages"
  cp "$package" "$work/www/packages/SQL64.zip"
}

# A stand-in engine instance of the test's own, running before the setup starts and answering look-ups on
# the run's UDP port; its state folder is $state. More options go to the engine.
start_engine() { # instance [option...]
  local instance=$1
  shift
  state=$work/engine/$instance
  mkdir -p "$state"
  "$sqlengine" --instance "$instance" --state "$state" --ssrp-port "$KEPLO_SSRP_PORT" "$@" >"$state/engine.log" 2>&1 &
  engine_pid=$!
  pids+=("$engine_pid")
  wait_for 10 grep -q '^ssrp on' "$state/engine.log" || fail "the engine did not start"
}

# An earlier installation made silently in the shipped-engine mode, the way a user would have it before
# the run under test; then its fingerprint: ConStr.ini, Keplo.exe and every data file.
install_earlier() { # [switch...]
  local status=0
  (cd / && exec env -u DISPLAY QT_QPA_PLATFORM=xcb "$setup" --silent "/dir=$root" "$@" "/log=$work/earlier.log") \
    >"$work/earlier.out" 2>&1 || status=$?
  [ "$status" = 0 ] || fail "the earlier installation ended with $status: $(cat "$work/earlier.log")"
  fingerprint >"$work/earlier.sha256"
}
fingerprint() { (cd "$app" && sha256sum ConStr.ini Keplo.exe Data/*); }
check_earlier_kept() {
  local now
  now=$(fingerprint 2>&1) || true
  [ "$now" = "$(cat "$work/earlier.sha256")" ] ||
    fail "the earlier installation changed: $(diff <(echo "$now") "$work/earlier.sha256")"
}

# --- The wizard on a private virtual display, driven by pointer and key events. ---

# A wizard run's start: its private folder ($work, ended by cleanup_run), its failure report, the root it
# installs into ($root, $app) and its display. Expects $shots; sets $name.
begin_wizard_run() { # name
  name=$1
  work=$(mktemp -d)
  pids=()
  trap cleanup_run EXIT
  fail() { wizard_failure "$@"; }
  root=$work/root
  app=$root/KeploSystem
  mkdir -p "$root" "$shots"
  isolate_run
  start_display
}

start_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
  pids+=("$!")
  wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
  DISPLAY=:$(cat "$work/display")
  export DISPLAY
  wait_for 10 xwininfo -root >/dev/null 2>&1 || fail "the display $DISPLAY takes no connection"
}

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

dark_pixels() { # x y width height -> how many pixels of the setup window's area are dark (text)
  xwd -id "$main" -silent | xwdtopnm 2>/dev/null | pamcut -left "$1" -top "$2" -width "$3" -height "$4" |
    pnmtoplainpnm | tail -n +4 | tr -s ' \n' ' ' |
    awk '{ n = 0; for (i = 1; i + 2 <= NF; i += 3) if ($i + $(i + 1) + $(i + 2) < 384) n++; print n }'
}

shot() { # name [window]: build/screenshots/e2e-NAME.png
  xwd -id "${2:-$main}" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shots/e2e-$1.png" 2>/dev/null || true
}

# The screen under the setup window, with the lists and menus that open over it (own windows that the
# window's own picture shows black).
shot_screen() { # name
  local x y w h
  eval "$(xwininfo -id "$main" | awk '/Absolute upper-left X/ { print "x=" $NF } /Absolute upper-left Y/ {
    print "y=" $NF } /Width:/ { print "w=" $NF } /Height:/ { print "h=" $NF }')"
  xwd -root -silent | xwdtopnm 2>/dev/null | pamcut -left "$x" -top "$y" -width "$w" -height "$h" |
    pnmtopng >"$shots/e2e-$1.png" 2>/dev/null || true
}

click() { # x y in the setup window
  xdotool mousemove --window "$main" "$1" "$2" click 1
}

# A setup that ended (or crashed) shows no page: that ends the wait at once.
shown_or_ended() { { [ -n "${setup_pid:-}" ] && has_ended "$setup_pid"; } || settled_on "$1"; }
expect_page() { # name seconds
  wait_for "$2" shown_or_ended "$1" || fail "the $1 page was not shown${pass:+ ($pass)}"
  { [ -n "${setup_pid:-}" ] && has_ended "$setup_pid"; } && fail "the setup ended before the $1 page${pass:+ ($pass)}"
  shot "$pass$1"
}

# Starts the setup with the given switches from another folder, its output in setup.log, and goes through
# the welcome and agreement pages to the options page. $pass prefixes the screenshots' names.
start_wizard() { # [switch...]
  (cd / && exec "$setup" "$@" >>"$work/setup.log" 2>&1) &
  setup_pid=$!
  pids+=("$setup_pid")
  wait_for 20 has_window Form35 || fail "the setup window did not appear"
  main=$(window_of Form35)
  expect_page welcome 20
  click "${click_continue[@]}"
  expect_page agreement 10
  click "${click_continue[@]}"
  expect_page options 10
}

# Answers the box titled TITLE with a key, as a user would: Return for its default button, Escape for
# Cancel. The box's picture is kept as e2e-NAME.png.
answer_box() { # title key name
  local box
  wait_for 20 has_window "$1" || fail "no box \"$1\" appeared"
  box=$(window_of "$1")
  drawn() { [ "$(main=$box pixel 5 5)" != "0 0 0" ] && [ -n "$(main=$box pixel 5 5)" ]; }
  wait_for 5 drawn || fail "the box \"$1\" was not drawn"
  shot "$3" "$box"
  timeout 10 xdotool windowfocus --sync "$box" || fail "the box \"$1\" took no focus"
  xdotool key "$2"
  wait_for 10 no_window "$1" || fail "the box \"$1\" stayed open"
}

# The finish page's verdict as a user reads it: the success text has the default user and password on two
# lines under it; the failure text has only the log's path, in small type, under it.
finish_says() { # installed|failed
  local under
  under=$(dark_pixels 160 288 320 18)
  [ "$1" = installed ] && [ "$under" -gt 300 ] && return 0
  [ "$1" = failed ] && [ "$under" -lt 20 ] && [ "$(dark_pixels 150 232 340 30)" -gt 300 ]
}

# The finish page tells the verdict, and its close button ends the setup with the exit code that goes
# with it (0 installed, 1 failed).
close_setup() { # [status]
  local status=0 verdict=installed
  [ "${1:-0}" = 0 ] || verdict=failed
  finish_says "$verdict" || fail "the finish page does not say the installation $verdict"
  click "${click_close[@]}"
  wait_for 10 has_ended "$setup_pid" || fail "the setup did not end"
  wait "$setup_pid" || status=$?
  [ "$status" = "${1:-0}" ] || fail "the setup ended with status $status, not ${1:-0}"
}

# The newest log of the wizard runs (in the private temporary folder).
wizard_log() { ls -t "$TMPDIR"/KeploSetup-*.log | head -n 1; }

# The report of a failed wizard run: what the setup, its log and the engines said, and the window.
wizard_failure() {
  echo "FAIL: $*" >&2
  if [ -n "${setup_pid:-}" ] && has_ended "$setup_pid"; then
    local status=0
    wait "$setup_pid" || status=$?
    echo "the setup had ended with status $status" >&2
  fi
  sed 's/^/setup: /' "$work/setup.log" >&2 2>/dev/null || true
  cat "$TMPDIR"/KeploSetup-*.log 2>/dev/null | sed 's/^/log: /' >&2
  cat "$work"/engine/*/engine.log 2>/dev/null | sed 's/^/engine: /' >&2
  [ -n "${main:-}" ] && shot "${name:-run}-failure"
  exit 1
}
