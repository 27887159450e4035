#!/usr/bin/env bash
# The Windows demo's engine package under Wine: its setup.exe, unpacked without permission bits as the
# Windows setup's extraction leaves it, installs and starts the host's engine stand-in as the instance the
# configuration file names, and a Windows program then logs in to that instance as the Windows build does
# (integrated security through the test ODBC driver) and lists its databases.
#   engine_setup.sh BUILD_DIR SQL32E.zip PROBE.exe DRIVER.so
set -euo pipefail
build=$1 package=$2 probe=$3 driver=$4
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
cleanup() {
  local pid
  pid=$(cat "$tmp/state/KEPLOWIN/engine.pid" 2>/dev/null) || true
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  wine_session_stop
  rm -rf "$tmp"
}
# shellcheck source=tests/e2e/install-lib.sh
source "$here/../e2e/install-lib.sh"
# shellcheck source=scripts/wine-prefix.sh
source "$here/../../scripts/wine-prefix.sh" "$build"
trap cleanup EXIT
unset DISPLAY WAYLAND_DISPLAY
wine_prefix_prepare
wine_session_start

ssrp_port=$(free_udp_port)

mkdir -p "$tmp/SQL" "$tmp/odbc"
7zz x -bd -bso0 -bsp0 -o"$tmp/SQL" "$package"
chmod a-x "$tmp/SQL"/*
printf '[OPTIONS]\r\nACTION="Install"\r\nINSTANCENAME="KEPLOWIN"\r\n' >"$tmp/rtmp.ini"
printf '[SQL Server]\nDriver=%s\n' "$driver" >"$tmp/odbc/odbcinst.ini"
touch "$tmp/odbc/odbc.ini"
export KEPLO_SQLENGINE_STATE_ROOT=$tmp/state KEPLO_SQLENGINE_SSRP_PORT=$ssrp_port KEPLO_SSRP_PORT=$ssrp_port

status=0
wine "$tmp/SQL/setup.exe" /Q '/SAPWD=Str0ng;Pw' "/ConfigurationFile=Z:${tmp//\//\\}\\rtmp.ini" </dev/null \
  >"$tmp/setup.out" 2>&1 || status=$?
if [ "$status" != 0 ] || [ ! -s "$tmp/state/KEPLOWIN/engine.pid" ]; then
  echo "setup.exe ended with $status and started no engine:"; cat "$tmp/setup.out"
  cat "$tmp/state/KEPLOWIN/engine.log" 2>/dev/null || true
  exit 1
fi
if ! ODBCSYSINI=$tmp/odbc wine "$probe" '.\KEPLOWIN' >"$tmp/out" 2>&1 </dev/null; then
  echo "no login to the installed instance:"; cat "$tmp/out"; exit 1
fi
tr -d '\r' <"$tmp/out" | grep -qx master || { echo "master not listed:"; cat "$tmp/out"; exit 1; }
