#!/usr/bin/env bash
# Cross-builds everything for 32-bit Windows (the product's kind: mingw-w64 i686, static) in build-win and
# runs its tests under 32-bit Wine in a 64-bit prefix, so the programs see 64-bit Windows through WOW64.
# The prefix lives in the build folder and is prepared once; one persistent wineserver serves every test
# process and is stopped at the end. Prints the build and test times last.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${KEPLO_WINDOWS_BUILD:-$root/build-win}
jobs=${KEPLO_JOBS:-$(nproc)}
start=$(date +%s)

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEPLO_WERROR=ON -DKEPLO_CRYPTO_BACKEND=CNG
cmake --build "$build" -j "$jobs"
built=$(date +%s)

# shellcheck source=scripts/wine-prefix.sh
source scripts/wine-prefix.sh "$build"
# Unit tests draw nowhere: Wine's null driver, whatever display the caller has.
unset DISPLAY WAYLAND_DISPLAY
trap wine_session_stop EXIT
wine_prefix_prepare
wine_session_start

ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300
echo "windows stage: build $((built - start)) s, tests $(($(date +%s) - built)) s"
