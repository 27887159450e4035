#!/usr/bin/env bash
# Installs the dependencies, builds everything with warnings as errors and runs every test suite:
# the main build (GCC), the core under ASan+UBSan with the fuzz corpora (clang), and the Windows
# cross build under Wine. Prints each test stage's ctest summary and a closing "N passed, N failed" line;
# otherwise quiet on success. On failure it prints the failing stage's log tail.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
logs="$root/build-logs"
mkdir -p "$logs"
jobs=$(nproc)

passed=0
failed=0

# Adds a test stage's ctest summary ("N% tests passed, N tests failed out of N") to the totals and
# prints it; a test stage without one ran no test and fails.
count_tests() {
  local name=$1 line
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$logs/$name.log" | tail -n 1) || true
  if [ -z "$line" ]; then
    echo "$name: no test summary" >&2
    return 1
  fi
  echo "$name: $line"
  local bad total
  bad=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
  passed=$((passed + total - bad))
  failed=$((failed + bad))
}

# stage NAME [--tests] COMMAND...: runs the command with its output in the stage's log; a test stage's
# summary is printed. On failure the log's tail follows and the run ends.
stage() {
  local name=$1 tests=0
  shift
  if [ "$1" = --tests ]; then
    tests=1
    shift
  fi
  local ok=1
  "$@" >"$logs/$name.log" 2>&1 || ok=0
  if [ "$tests" = 1 ]; then count_tests "$name" || ok=0; fi
  if [ "$ok" = 0 ]; then
    echo "FAILED: $name (log: $logs/$name.log)" >&2
    tail -n 150 "$logs/$name.log" >&2
    echo "$passed passed, $failed failed"
    exit 1
  fi
}

stage deps bash scripts/install-deps.sh

stage configure cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEPLO_WERROR=ON
stage build cmake --build build -j "$jobs"
stage test --tests ctest --test-dir build --output-on-failure -j "$jobs" --timeout 900

stage sanitize-configure cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEPLO_WERROR=ON \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DKEPLO_SANITIZE=ON -DKEPLO_FUZZ=ON -DKEPLO_BUILD_GUI=OFF -DKEPLO_BUILD_BENCH=OFF
stage sanitize-build cmake --build build-asan -j "$jobs"
stage sanitize-test --tests env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900

stage windows --tests bash scripts/test-windows.sh

echo "$passed passed, $failed failed"
