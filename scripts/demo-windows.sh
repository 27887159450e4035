#!/usr/bin/env bash
# Installs the dependencies, builds the Windows demo setup (build-win/demo/KeploSetup.exe: the 32-bit
# Windows program with its demo payload appended) and starts it under Wine for a look. Without a display it
# runs on Xvfb: a screenshot of the screen is saved every 2 seconds to
# build-win/screenshots-win/demo-live.png, and a VNC server on 127.0.0.1 (x11vnc) lets a viewer on this
# machine, or through an SSH tunnel, look and click. Ctrl+C, or the setup's own close, ends the demo and
# everything it started.
#
# Each start gets a fresh copy of a prepared Wine prefix in build-win/demo-run/prefix, where an
# installation stays to be looked at until the next start (drive_c/KeploSystem, the shortcut in
# drive_c/users/Public/Desktop). The shipped-engine mode installs the engine stand-in, whose state is in
# build-win/demo-run/engine; the Windows program logs in to it through the test ODBC driver, as in the
# tests. Server discovery asks only this machine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${KEPLO_WINDOWS_BUILD:-$root/build-win}
mkdir -p build-logs

echo "Installing dependencies..."
bash scripts/install-deps.sh >build-logs/demo-windows-deps.log 2>&1 || { cat build-logs/demo-windows-deps.log; exit 1; }
echo "Building the Windows demo setup (the first build takes several minutes)..."
{
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEPLO_WERROR=ON -DKEPLO_CRYPTO_BACKEND=CNG &&
    cmake --build "$build" -j "$(nproc)" --target demo keplo_wine_odbc_driver
} >build-logs/demo-windows-build.log 2>&1 || { tail -n 80 build-logs/demo-windows-build.log; exit 1; }
setup=$build/demo/KeploSetup.exe
driver=$build/tests/wine/keplo-integrated-odbc.so
# A setup that cannot be pointed at this machine would ask the local network's broadcast address.
grep -q KEPLO_DISCOVERY_TARGETS "$setup" || { echo "$setup has no discovery override"; exit 1; }

# shellcheck source=tests/wine/x11-window.sh
source tests/wine/x11-window.sh
# shellcheck source=tests/e2e/install-lib.sh
source tests/e2e/install-lib.sh
# shellcheck source=scripts/wine-prefix.sh
source scripts/wine-prefix.sh "$build" clean

run=$build/demo-run
pids=()
cleanup() {
  set +e
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  wine_session_stop
  local pidfile
  for pidfile in "$run"/engine/*/engine.pid; do
    [ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null && echo "Stopped the engine stand-in of the demo."
  done
  x11_display_stop
  wait 2>/dev/null
}
trap cleanup EXIT
trap 'exit 130' INT TERM

echo "Preparing a fresh Wine prefix in $run/prefix..."
rm -rf "$run"
mkdir -p "$run"/{tmp,odbc,engine,setup}
wine_prefix_prepare
wine_prefix_copy "$run/prefix"
printf '[SQL Server]\nDriver=%s\n' "$driver" >"$run/odbc/odbcinst.ini"
touch "$run/odbc/odbc.ini"
port=$(free_udp_port)
# For the host side (the ODBC driver, the engine package's setup): in place before Wine starts.
export TMPDIR=$run/tmp ODBCSYSINI=$run/odbc KEPLO_SQLENGINE_STATE_ROOT=$run/engine
export KEPLO_SQLENGINE_SSRP_PORT=$port KEPLO_SSRP_PORT=$port KEPLO_DISCOVERY_TARGETS=127.0.0.1:$port

if [ -z "${DISPLAY:-}" ]; then
  x11_display_start
  mkdir -p "$build/screenshots-win"
  live=$build/screenshots-win/demo-live.png
  (while sleep 2; do
    xwd -root -silent 2>/dev/null | xwdtopnm 2>/dev/null | pnmtopng >"$live.tmp" 2>/dev/null && mv "$live.tmp" "$live"
  done) &
  pids+=($!)
  if command -v x11vnc >/dev/null; then
    x11vnc -display "$DISPLAY" -localhost -forever -nopw -quiet >"$run/x11vnc.log" 2>&1 &
    pids+=($!)
    wait_for 10 grep -q '^PORT=' "$run/x11vnc.log" || true
    echo "VNC: a viewer on this machine can connect to 127.0.0.1:$(sed -n 's/^PORT=//p' "$run/x11vnc.log") (no password, loopback only)."
  fi
  echo "No display: the setup runs on Xvfb $DISPLAY; a screenshot is refreshed every 2 s in"
  echo "  $live"
fi
wine_session_start

# The user starts the setup from its own folder.
cp "$setup" "$run/setup/KeploSetup.exe"
echo "Starting KeploSetup.exe under Wine (close its window, or press Ctrl+C, to end the demo)."
(cd "$run/setup" && exec wine KeploSetup.exe </dev/null >"$run/setup.log" 2>&1) &
pids+=($!)
status=0
wait "${pids[-1]}" || status=$?
echo "KeploSetup.exe ended with exit code $status. What it installed is in $run/prefix/drive_c."
