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

trap cleanup_run EXIT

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

switches=(--silent "/DIR=$root")
state=$work/engine/KEPLO2012
case $mode in
  express) switches+=(/mode=express) ;;
  auto)
    serve_package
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
