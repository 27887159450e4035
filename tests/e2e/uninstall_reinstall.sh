#!/usr/bin/env bash
# Install, remove, install again, each without a display: the demo setup installs silently with the
# shipped engine, the remover it left (KeploUninstall.exe /uninstall /silent) removes the application, and
# the setup installs it again over what was kept. Checked after each step: the database files are the same
# bytes throughout and the engine serves them; after the removal nothing of the payload is left but Data
# and ConStr.ini, the desktop launcher and the installed-programs entry are gone and files the user added
# stay; the entry is there after each installation. A second removal finds nothing to remove (exit 9).
#   uninstall_reinstall.sh DEMO_SETUP
set -euo pipefail
setup=$(realpath "$1")
demo=$(dirname "$setup")
payload=$demo/payload-tree
work=$(mktemp -d)
pids=()

# shellcheck source=tests/e2e/linux-lib.sh
source "$(dirname "$0")/linux-lib.sh"
trap cleanup_run EXIT

fail() {
  echo "FAIL: $*" >&2
  sed 's/^/output: /' "$work/output" >&2 2>/dev/null || true
  for log in "$work"/tmp/*.log; do sed "s|^|$(basename "$log"): |" "$log" >&2; done 2>/dev/null
  exit 1
}

root=$work/root
app=$root/KeploSystem
state=$work/engine/KEPLO2012
mkdir -p "$root"
isolate_run
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
hive=$KEPLO_REGISTRY_ROOT/HKEY_LOCAL_MACHINE.reg
entry='[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\KeploSystem]'
launcher="$HOME/Desktop/حسابداری کپلو.desktop"

# run LOG CODE PROGRAM SWITCH...: runs from / (not the program's folder) and checks the exit code.
run() {
  local log=$1 code=$2 status=0 started=$SECONDS
  shift 2
  (cd / && exec "$@" "/log=$work/tmp/$log.log") >"$work/output" 2>&1 || status=$?
  [ "$status" = "$code" ] || fail "$log ended with $status, not $code"
  grep -qF " | exit | $code | " "$work/tmp/$log.log" || fail "the $log log has no exit line $code"
  echo "$log: exit $code in $((SECONDS - started)) s"
}

data_sums() { (cd "$app/Data" && sha256sum Keplo.mdf Keplo_log.ldf KeploConfig.mdf KeploConfig_log.ldf); }

# The entry in the registry store's machine hive, with the values an installation writes.
check_entry() {
  local values
  values=$(awk -v key="$entry" '/^\[/ { on = ($0 == key) } on' "$hive")
  [ -n "$values" ] || fail "no installed-programs entry: $(cat "$hive")"
  # The quiet command as the .reg text writes it: the quoted remover, its quotes and backslashes escaped.
  quiet=$(printf '"QuietUninstallString"="\\"%s\\\\KeploSystem\\\\KeploUninstall.exe\\" /uninstall /silent"' "$root")
  for line in '"DisplayName"="سیستم یکپارچه مالی کپلو"' '"NoModify"=dword:00000001' '"NoRepair"=dword:00000001' \
    "$quiet"; do
    grep -qxF -- "$line" <<<"$values" || fail "entry value $line missing: $values"
  done
  grep -qx '"EstimatedSize"=dword:[0-9a-f]\{8\}' <<<"$values" || fail "no size in the entry: $values"
  [ "$(sed -n 's/^"EstimatedSize"=dword://p' <<<"$values")" != 00000000 ] || fail "entry size is 0"
}

# 1. Install.
run install 0 "$setup" --silent --mode=express "/dir=$root"
check_installation
check_entry
check_log_steps "$work/tmp/install.log" "uninstall entry"
[ -x "$app/KeploUninstall.exe" ] || fail "no remover"
cmp -s -n "$(stat -c %s "$app/KeploUninstall.exe")" "$app/KeploUninstall.exe" "$setup" ||
  fail "the remover is not the setup's program image"
[ "$(stat -c %s "$app/KeploUninstall.exe")" -lt "$(stat -c %s "$setup")" ] || fail "the remover carries the payload"
installed=$(data_sums)
# The user's own files, in the application folder and in a folder the payload made.
echo "my notes" >"$app/notes.txt"
echo "my report" >"$app/Reports/my-report.fr3"
echo "backup" >"$app/Data/Keplo-backup.bak"

# 2. Remove, started by the quiet command of the entry, from another folder.
run uninstall 0 "$app/KeploUninstall.exe" /uninstall /silent
left=$(cd "$app" && find . -mindepth 1 | sort)
expected=$(printf '%s\n' . ./ConStr.ini ./Data ./Data/Keplo-backup.bak ./Data/KeploConfig.mdf \
  ./Data/KeploConfig_log.ldf ./Data/Keplo.mdf ./Data/Keplo_log.ldf ./notes.txt ./Reports ./Reports/my-report.fr3 |
  grep -vx . | sort)
[ "$left" = "$expected" ] || fail "after the removal the folder holds: $left"
[ "$(data_sums)" = "$installed" ] || fail "the database files changed in the removal"
check_databases "$state" "$app/Data"
[ ! -e "$launcher" ] || fail "the desktop launcher is still there"
! grep -qF "$entry" "$hive" || fail "the installed-programs entry is still there"
check_log_steps "$work/tmp/uninstall.log" "remove files" "remove folders" "desktop shortcut" "uninstall entry" \
  "remove the remover"
grep -qF " | kept | info | " "$work/tmp/uninstall.log" || fail "the log does not say what stays"
check_no_passwords "$work"/tmp/*.log "$work/output"
[ -s "$state/engine.pid" ] && kill -0 "$(cat "$state/engine.pid")" || fail "the removal stopped the engine"

# 3. Install again over what was kept.
rm "$app/notes.txt" "$app/Reports/my-report.fr3" "$app/Data/Keplo-backup.bak"
run reinstall 0 "$setup" --silent --mode=express "/dir=$root"
check_installation
check_entry
[ "$(data_sums)" = "$installed" ] || fail "the database files changed in the reinstallation"

# 4. The remover of a removed installation is gone; a copy of it finds nothing to remove there.
cp "$app/KeploUninstall.exe" "$work/KeploUninstall.exe"
run not-installed 9 "$work/KeploUninstall.exe" /uninstall /silent
echo "installed, removed and installed again with the databases kept"
