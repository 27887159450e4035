#!/usr/bin/env bash
# A Windows program under 32-bit Wine logs in to an engine stand-in on this machine the way the Windows
# build does (integrated security, "SQL Server" driver, ".\INSTANCE") and lists the server's databases.
# The driver name leads, through a test-only odbcinst.ini, to the test ODBC driver, which hands FreeTDS a
# ".\<user>" login; the same login without it (FreeTDS itself under that name) must fail.
#   odbc_login.sh BUILD_DIR PROBE.exe DRIVER.so KEPLO_SQLENGINE
set -euo pipefail
build=$1 probe=$2 driver=$3 engine=$4
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
engine_pid=
cleanup() {
  if [ -n "$engine_pid" ]; then kill "$engine_pid" 2>/dev/null || true; wait "$engine_pid" 2>/dev/null || true; fi
  wine_session_stop
  rm -rf "$tmp"
}
# shellcheck source=scripts/wine-prefix.sh
source "$here/../../scripts/wine-prefix.sh" "$build"
trap cleanup EXIT
unset DISPLAY WAYLAND_DISPLAY
wine_prefix_prepare
wine_session_start

# The stand-in on free loopback ports; the user running the test is one of its administrators.
"$engine" --instance KEPLOTEST --state "$tmp/state" --ssrp-port 0 --admin-uid "$(id -u)" >"$tmp/engine.log" 2>&1 &
engine_pid=$!
for _ in $(seq 100); do
  grep -q '^ssrp on ' "$tmp/engine.log" && grep -q '^listening on ' "$tmp/engine.log" && break
  sleep 0.1
done
ssrp_port=$(sed -n 's/^ssrp on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$tmp/engine.log")
[ -n "$ssrp_port" ] || { echo "the stand-in did not start:"; cat "$tmp/engine.log"; exit 1; }

# Runs the probe with the driver registry in folder $1; its output goes to $tmp/out.
login() {
  ODBCSYSINI=$1 KEPLO_SSRP_PORT=$ssrp_port wine "$probe" '.\KEPLOTEST' >"$tmp/out" 2>&1 </dev/null
}

mkdir -p "$tmp/shim" "$tmp/plain"
printf '[SQL Server]\nDriver=%s\n' "$driver" >"$tmp/shim/odbcinst.ini"
printf '[SQL Server]\nDriver=/usr/lib/i386-linux-gnu/odbc/libtdsodbc.so\n' >"$tmp/plain/odbcinst.ini"
touch "$tmp/shim/odbc.ini" "$tmp/plain/odbc.ini"

if ! login "$tmp/shim"; then
  echo "integrated login through the test driver failed:"; cat "$tmp/out"; cat "$tmp/engine.log"; exit 1
fi
tr -d '\r' <"$tmp/out" >"$tmp/names"
for db in master tempdb model msdb; do
  grep -qx "$db" "$tmp/names" || { echo "database $db not listed:"; cat "$tmp/names"; exit 1; }
done
if login "$tmp/plain"; then
  echo "FreeTDS alone accepted the integrated login; the test driver proves nothing:"; cat "$tmp/out"; exit 1
fi
echo "integrated login under Wine listed: $(tr '\n' ' ' <"$tmp/names")"
