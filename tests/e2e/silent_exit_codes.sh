#!/usr/bin/env bash
# The exit codes of silent runs, each shown by a run that ends with it, with no display:
#   0 /? prints the usage          2 a refused command line       3 not administrator (as uid 0 only)
#   4 another setup holds the lock 5 payload missing or damaged   6 engine package unavailable or damaged
#   7 target not usable            8 a restart is pending
# Every run writes its log (but /? and 2), ending with its exit code and holding no password.
#   silent_exit_codes.sh DEMO_SETUP PLAIN_SETUP
set -euo pipefail
setup=$(realpath "$1")
plain=$(realpath "$2")
demo=$(dirname "$setup")
work=$(mktemp -d)
pids=()

# shellcheck source=tests/e2e/linux-lib.sh
source "$(dirname "$0")/linux-lib.sh"

trap cleanup_run EXIT

fail() {
  echo "FAIL: $*" >&2
  sed 's/^/output: /' "$work/output" >&2 2>/dev/null || true
  exit 1
}

isolate_run
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
root=$work/root
mkdir -p "$root"
runs=0

# expect CODE PROGRAM SWITCH...: runs the program silently from $run_dir (/ unless set) and checks its exit
# code and log.
expect() {
  local code=$1 program=$2 status=0
  shift 2
  runs=$((runs + 1))
  local log=$work/logs/run$runs.log
  mkdir -p "$work/logs"
  (cd "${run_dir:-/}" && exec "$program" "$@" "/log=$log" 9>&-) >"$work/output" 2>&1 || status=$?
  [ "$status" = "$code" ] || fail "$* ended with $status, not $code"
  if [ "$code" != 2 ]; then
    [ -f "$log" ] || fail "$*: no log"
    grep -qF " | exit | $code | " "$log" || fail "$*: the log does not end with $code: $(cat "$log")"
  fi
  echo "exit $code: $*"
}

# 0 and 2: the usage on standard output for /?, on standard error with the reason for a refused line.
status=0
out=$("$setup" /? 2>/dev/null) || status=$?
[ "$status" = 0 ] && grep -q '^Usage: KeploSetup' <<<"$out" || fail "/? gave $status: $out"
for bad in "/bogus" "--silent --mode=fast" "/silent /mode=manual" "/url=ftp://host/SQL64.zip" "/dir" \
  "/silent=yes" "express" "/silent /silent"; do
  # shellcheck disable=SC2086 # each row is a list of switches
  expect 2 "$setup" $bad
  grep -q '^Usage: KeploSetup' "$work/output" || fail "$bad: no usage printed"
done

# 3: without administrator rights (uid 0 is the administrator here), as an account that may read the setup.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  mkdir -p "$work/other"
  chmod 755 "$work" && chmod 777 "$work/other"
  status=0
  (cd / && TMPDIR=$work/other XDG_RUNTIME_DIR=$work/other exec setpriv --reuid=65534 --regid=65534 \
    --clear-groups "$setup" /silent "/log=$work/other/run.log") >"$work/output" 2>&1 || status=$?
  [ "$status" = 3 ] || fail "without administrator rights: $status"
  grep -qF " | exit | 3 | " "$work/other/run.log" || fail "no exit line for 3"
  [ ! -e "$work/other/Keplo.pack" ] || fail "the payload was staged without administrator rights"
  echo "exit 3: another account"
fi

# 4: another setup holds the single-instance lock.
exec 9>"$XDG_RUNTIME_DIR/KeploSetupApp.lock"
flock -n 9 || fail "cannot take the lock"
expect 4 "$setup" /silent "/dir=$root"
exec 9>&-

# 5: no payload at all (the program without one), and a payload damaged in the middle.
expect 5 "$plain" /silent "/dir=$root"
cp "$setup" "$work/Damaged"
size=$(stat -c %s "$work/Damaged")
trailer=$(od -An -tu4 -j $((size - 4)) -N4 "$work/Damaged" | tr -d ' ')  # payload length + 4
dd if=/dev/urandom of="$work/Damaged" bs=1 seek=$((size - trailer / 2)) count=4096 conv=notrunc status=none
expect 5 "$work/Damaged" /silent "/dir=$root"

# 6: the engine package cannot be had (not on the server), or is not the one the payload lists.
mkdir -p "$work/www"
head -c 200000 /dev/urandom >"$work/www/SQL64.zip"
start_nginx
expect 6 "$setup" /silent /mode=auto "/dir=$root" "/url=http://127.0.0.1:$port/missing/SQL64.zip"
rm -rf "$root/KeploSystem"
expect 6 "$setup" /silent /mode=auto "/dir=$root" "/url=http://127.0.0.1:$port/SQL64.zip"
# A package beside the setup is used without a download, and refused when it is not the one the payload lists.
mkdir -p "$work/beside"
cp "$work/www/SQL64.zip" "$work/beside/SQL64.zip"
rm -rf "$root/KeploSystem"
run_dir=$work/beside expect 6 "$setup" /silent /mode=auto "/dir=$root"
grep -qF "| check engine package | refused |" "$work/logs/run$runs.log" || fail "the refusal is not logged"

# 7: a root that does not exist, one with Persian letters.
expect 7 "$setup" /silent "/dir=$work/missing"
mkdir -p "$work/کپلو"
expect 7 "$setup" /silent "/dir=$work/کپلو"

# 8: a restart is pending (a file rename waits for it, in the registry store); nothing is written.
rm -rf "$root/KeploSystem"
export KEPLO_REGISTRY_ROOT=$work/registry-restart
mkdir -p "$KEPLO_REGISTRY_ROOT"
printf 'Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager]\n"PendingFileRenameOperations"=hex(7):5c,00,3f,00,00,00,00,00\n' \
  >"$KEPLO_REGISTRY_ROOT/HKEY_LOCAL_MACHINE.reg"
expect 8 "$setup" /silent "/dir=$root"
grep -qF "check pending restart | refused |  | PendingFileRenameOperations" "$work/logs/run$runs.log" ||
  fail "the log does not name the pending restart"
[ ! -e "$root/KeploSystem" ] || fail "the application folder was made"
[ ! -e "$KEPLO_REGISTRY_ROOT/HKEY_CURRENT_USER.reg" ] || fail "the regional formats were written"

[ -n "${KEEP_LOGS:-}" ] && cp -r "$work/logs" "$KEEP_LOGS"
check_no_passwords "$work"/logs/*.log "$work"/other/*.log "$TMPDIR"/*.log
echo "every exit code shown"
