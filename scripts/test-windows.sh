#!/usr/bin/env bash
# Cross-builds the libraries below app/, their tests and the tools for 64-bit Windows (mingw-w64, static)
# and runs the tests under Wine. The Wine prefix lives in the build folder and is prepared once; one
# persistent wineserver serves every test process, so each starts in a fraction of a second, and it is
# stopped at the end. The Qt GUI is not part of this build (Debian has no Qt for mingw).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${KEPLO_WINDOWS_BUILD:-$root/build-win}
jobs=${KEPLO_JOBS:-$(nproc)}
start=$(date +%s)

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEPLO_WERROR=ON -DKEPLO_CRYPTO_BACKEND=CNG
cmake --build "$build" -j "$jobs"
built=$(date +%s)

export WINEPREFIX="$build/wineprefix"
export WINEARCH=win64
export WINEDEBUG=-all
# No runtime or browser downloads, no desktop menu entries on the host.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
# Windows draw nowhere: the prefix uses Wine's null display driver.
unset DISPLAY WAYLAND_DISPLAY

stop_wineserver() {
  wineserver -k >/dev/null 2>&1 || true
}
trap stop_wineserver EXIT

if [ ! -f "$WINEPREFIX/.keplo-prepared" ]; then
  rm -rf "$WINEPREFIX"
  wineboot --init </dev/null >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.keplo-prepared"
fi

# One server for the whole run (after stopping one an interrupted run may have left on this prefix), and
# the prefix's services started now with no terminal attached: test processes that started them would
# hand them ctest's output pipes and keep those open.
stop_wineserver
wineserver -p </dev/null >/dev/null 2>&1
wine wineboot </dev/null >/dev/null 2>&1

ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300
echo "windows stage: build $((built - start)) s, tests $(($(date +%s) - built)) s"
