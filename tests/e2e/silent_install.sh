#!/usr/bin/env bash
# The demo setup installs silently, with no display, in one mode:
#   express  the engine package shipped in the payload;
#   auto     the engine package downloaded from nginx on loopback through /url;
#   manual   a running stand-in engine instance named by /server.
# Then the installation is checked as after a wizard run, and the log must name every step and hold no
# password. Everything lives in one private folder, as in demo_install.sh.
#   silent_install.sh DEMO_SETUP MODE SQLENGINE
set -euo pipefail
setup=$(realpath "$1")
mode=$2
sqlengine=$3
demo=$(dirname "$setup")
payload=$demo/payload-tree
work=$(mktemp -d)
pids=()

# shellcheck source=tests/e2e/linux-lib.sh
source "$(dirname "$0")/linux-lib.sh"

cleanup() {
  set +e
  stop_installed_programs
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($mode): $*" >&2
  sed 's/^/output: /' "$work/output" >&2 2>/dev/null || true
  cat "$work"/tmp/*.log 2>/dev/null | sed 's/^/log: /' >&2
  cat "$work"/engine/*/engine.log 2>/dev/null | sed 's/^/engine: /' >&2
  exit 1
}

root=$work/root
app=$root/KeploSystem
mkdir -p "$root"
isolate_run
# No display at all: a run that started the toolkit's window system would abort on it.
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

# nginx on a free loopback port ($port) serving $work/www; its pid is recorded for the clean-up.
start_nginx() {
  local prefix=$work/nginx
  mkdir -p "$prefix"
  port=$(free_tcp_port) || fail "no free TCP port"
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
  server { listen 127.0.0.1:$port; root $work/www; }
}
CONF
  /usr/sbin/nginx -p "$prefix" -e "$prefix/error.log" -c "$prefix/nginx.conf" &
  pids+=("$!")
  wait_for 10 bash -c "exec 3<>/dev/tcp/127.0.0.1/$port" 2>/dev/null || fail "nginx did not start"
}

# A stand-in engine instance of its own, running before the setup starts, named by /server.
start_engine() { # instance
  state=$work/engine/$1
  mkdir -p "$state"
  "$sqlengine" --instance "$1" --state "$state" --ssrp-port "$KEPLO_SSRP_PORT" >"$state/engine.log" 2>&1 &
  pids+=("$!")
  wait_for 10 grep -q '^ssrp on' "$state/engine.log" || fail "the engine did not start"
}

switches=(--silent "/DIR=$root")
state=$work/engine/KEPLO2012
case $mode in
  express) switches+=(/mode=express) ;;
  auto)
    # The package as the download server offers it; the build leaves one beside the demo when it has it.
    package=$demo/download/SQL64.zip
    [ -f "$package" ] || package=$demo/engine/SQL64E.zip
    mkdir -p "$work/www/packages"
    cp "$package" "$work/www/packages/SQL64.zip"
    start_nginx
    switches+=(/Mode=Auto "--url=http://127.0.0.1:$port/packages/SQL64.zip")
    extra_files="Only in APP: SQL64.zip"
    ;;
  manual)
    start_engine KEPLOTEST
    server='127.0.0.1\KEPLOTEST'
    switches+=(/mode=manual "/server=$server")
    ;;
  *) fail "unknown mode $mode" ;;
esac

started=$SECONDS
status=0
(cd / && exec "$setup" "${switches[@]}" "/log=$work/tmp/silent.log") >"$work/output" 2>&1 || status=$?
[ "$status" = 0 ] || fail "the setup ended with $status"
echo "installed silently ($mode) in $((SECONDS - started)) s"

[ "$mode" = manual ] || [ -s "$state/engine.pid" ] || fail "the engine setup left no engine running"
check_installation
steps=("extract files" "create login and attach databases" "install fonts" "register components"
  "engine trace flag" "remove engine packages" "final check" "desktop shortcut" "uninstall entry")
[ "$mode" = manual ] || steps+=("extract engine package" "install database engine" "check sector size"
  "check pending restart" "check temporary space")
[ "$mode" = auto ] && steps+=("download engine package")
check_log_steps "$work/tmp/silent.log" "${steps[@]}" "start checks"
grep -qF " | exit | 0 | " "$work/tmp/silent.log" || fail "the log has no exit line"
[ "$mode" = auto ] && { grep -q 'GET /packages/SQL64.zip' "$work/nginx/access.log" || fail "nothing fetched"; }
check_no_passwords "$work"/tmp/*.log "$work/output"
echo "silent $mode installation checked"
