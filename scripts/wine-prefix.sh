# Wine for the Windows build, sourced by the scripts that run Windows programs:
#   source scripts/wine-prefix.sh BUILD_DIR
#   wine_prefix_prepare    # once per build folder; later calls return at once
#   wine_session_start     # one persistent wineserver for this run
#   wine_session_stop      # in the caller's EXIT trap: stops the server if this shell started it
#   wine_prefix_copy DEST  # after wine_prefix_prepare: a private copy of the prefix for one run
# The prefix is a 64-bit one (BUILD_DIR/wineprefix), so the 32-bit setup runs under WOW64 and sees 64-bit
# Windows. Wine draws through X11 when DISPLAY is set and through its null driver otherwise. No Mono or
# Gecko is installed or downloaded, and no menu entries are written on the host.
# shellcheck shell=bash

# A second argument names a prefix of its own beside the default one: programs that draw on a display need a
# wineserver of their own, since a running server keeps the graphics driver it started with.
export WINEPREFIX="$(cd "$1" && pwd)/wineprefix${2:+-$2}"
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
# Server discovery of the Windows build would ask the local network's broadcast address: here it asks this
# machine only (a caller may name its own loopback targets).
export KEPLO_DISCOVERY_TARGETS=${KEPLO_DISCOVERY_TARGETS:-127.0.0.1}

# Bumped whenever the preparation below changes, so that existing prefixes are made anew.
_wine_prefix_version=2

wine_prefix_prepare() {
  local stamp="$WINEPREFIX/.keplo-prepared" lock
  if [ "$(cat "$stamp" 2>/dev/null)" = "$_wine_prefix_version" ]; then
    return 0
  fi
  # Test programs started in parallel may all find the prefix missing: one prepares it.
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec {lock}>"$WINEPREFIX.lock"
  flock "$lock"
  if [ "$(cat "$stamp" 2>/dev/null)" != "$_wine_prefix_version" ]; then
    _wine_prefix_make
    echo "$_wine_prefix_version" >"$stamp"
  fi
  exec {lock}>&-
}

_wine_prefix_make() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
  # DISPLAY stays out of the preparation: nothing is shown, and wineboot needs no display.
  env -u DISPLAY -u WAYLAND_DISPLAY wineboot --init </dev/null >/dev/null 2>&1
  # X11 when a display is there, else the null driver (windows are made but drawn nowhere).
  env -u DISPLAY wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11,null /f </dev/null >/dev/null 2>&1
  wineserver -w
  # Debian's Wine does not find its own fonts: without Tahoma the dialog font has no Persian glyphs.
  cp /usr/share/wine/fonts/tahoma*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
}

# Makes DEST a private copy of the prepared prefix and uses it from now on (WINEPREFIX), for a run that
# must leave nothing behind. The files are hard links where the file system allows (a run adds files but
# changes none of the prefix's own), the registry files, which the wineserver rewrites, copies of their own.
wine_prefix_copy() { # DEST
  local source=$WINEPREFIX
  rm -rf "$1"
  cp -al "$source" "$1" 2>/dev/null || { rm -rf "$1"; cp -a "$source" "$1"; }
  for reg in "$1"/*.reg; do cp --remove-destination "$source/${reg##*/}" "$reg"; done
  export WINEPREFIX=$1
}

wine_session_stop() {
  if [ -n "${_wine_session_owned:-}" ]; then
    wineserver -k >/dev/null 2>&1 || true
    _wine_session_owned=
  fi
}

# Starts one wineserver for every Windows program of this run, unless a parent script already holds one
# on this prefix (KEPLO_WINE_SESSION names it). The prefix's services start now with no terminal attached:
# a test process that started them would hand them its output pipes and keep those open.
wine_session_start() {
  if [ "${KEPLO_WINE_SESSION:-}" = "$WINEPREFIX" ]; then
    return 0
  fi
  # A server an interrupted run left on this prefix goes first.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -p </dev/null >/dev/null 2>&1
  _wine_session_owned=1
  wine wineboot </dev/null >/dev/null 2>&1
  export KEPLO_WINE_SESSION="$WINEPREFIX"
}
