#!/usr/bin/env bash
# Renders the Windows front-end's pages under Wine on a private X display into BUILD/screenshots-win/ (the
# renderer checks each rendering itself) and puts each beside the Qt front-end's rendering of the same page
# in BUILD/screenshots-win/side-by-side/. A page the Qt build has not rendered (QT_DIR, the Linux build's
# screenshots) is left out of the pairs.
#   render_pages.sh BUILD_DIR keplo_win32_pages.exe QT_DIR
set -euo pipefail
build=$1 renderer=$2 qt=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/x11-window.sh
source "$here/../wine/x11-window.sh"
# shellcheck source=scripts/wine-prefix.sh
source "$here/../../scripts/wine-prefix.sh" "$build" win32
cleanup() {
  wine_session_stop
  x11_display_stop
}
trap cleanup EXIT
x11_display_start
wine_prefix_prepare
wine_session_start

out="$build/screenshots-win"
rm -rf "$out/side-by-side"
mkdir -p "$out/side-by-side"
status=0
wine "$renderer" "$(winepath -w "$out")" </dev/null || status=$?

pairs=0
for win in "$out"/*.png; do
  name=$(basename "$win")
  [ -f "$qt/$name" ] || continue
  pnmcat -tb -white <(pbmtext "Qt (Linux)") <(pngtopnm "$qt/$name") >"$out/side-by-side/qt.pnm"
  pnmcat -tb -white <(pbmtext "Win32 (Wine)") <(pngtopnm "$win") >"$out/side-by-side/win.pnm"
  pnmcat -lr -jtop -white "$out/side-by-side/qt.pnm" <(pbmmake -white 16 1) "$out/side-by-side/win.pnm" |
    pnmtopng >"$out/side-by-side/$name"
  pairs=$((pairs + 1))
done
rm -f "$out/side-by-side/qt.pnm" "$out/side-by-side/win.pnm"
echo "$(ls "$out"/*.png | wc -l) pages rendered, $pairs beside their Qt renderings, in $out"
exit "$status"
