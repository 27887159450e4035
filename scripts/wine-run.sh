#!/usr/bin/env bash
# Runs a Windows program under Wine in a build folder's own prefix, preparing the prefix on first use:
#   wine-run.sh BUILD_DIR PROGRAM.exe [ARGS...]
# The Windows build's emulator for its test programs, so that ctest run by hand never falls back to
# ~/.wine. Within scripts/test-windows.sh the programs share that run's wineserver.
set -euo pipefail
build=$1
shift
# shellcheck source=scripts/wine-prefix.sh
source "$(dirname "$0")/wine-prefix.sh" "$build"
wine_prefix_prepare
exec wine "$@"
