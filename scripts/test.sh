#!/usr/bin/env bash
# Installs the dependencies, builds everything with warnings as errors and runs every test suite:
# the main build (GCC), the core under ASan+UBSan with the fuzz corpora (clang), and the Windows
# cross build under Wine. Quiet on success; on failure it prints the failing stage's log.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
logs="$root/build-logs"
mkdir -p "$logs"
jobs=$(nproc)

stage() {
  local name=$1
  shift
  if ! "$@" >"$logs/$name.log" 2>&1; then
    echo "FAILED: $name (log: $logs/$name.log)" >&2
    tail -n 150 "$logs/$name.log" >&2
    exit 1
  fi
}

stage deps bash scripts/install-deps.sh

stage configure cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEPLO_WERROR=ON
stage build cmake --build build -j "$jobs"
stage test ctest --test-dir build --output-on-failure -j "$jobs" --timeout 900

stage sanitize-configure cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEPLO_WERROR=ON \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DKEPLO_SANITIZE=ON -DKEPLO_FUZZ=ON -DKEPLO_BUILD_GUI=OFF -DKEPLO_BUILD_BENCH=OFF
stage sanitize-build cmake --build build-asan -j "$jobs"
stage sanitize-test env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900

if [ -x scripts/test-windows.sh ]; then
  stage windows bash scripts/test-windows.sh
fi
