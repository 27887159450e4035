#!/usr/bin/env bash
# Installs the dependencies, builds the demo setup (build/demo/KeploSetup: the setup with its demo payload
# appended) and starts it. Without a display it runs under Xvfb: a screenshot of the screen is saved every
# 2 seconds to build/screenshots/demo-live.png, and a VNC server on 127.0.0.1:5900 (when x11vnc is
# installed) lets a viewer on this machine, or through an SSH tunnel, look and click. Ctrl+C ends it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
mkdir -p build-logs

echo "Installing dependencies..."
bash scripts/install-deps.sh >build-logs/demo-deps.log 2>&1 || { cat build-logs/demo-deps.log; exit 1; }
echo "Building the demo setup..."
{
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
    cmake --build build -j "$(nproc)" --target demo
} >build-logs/demo-build.log 2>&1 || { tail -n 80 build-logs/demo-build.log; exit 1; }

# The setup refuses to run without administrator rights (root here); the default root is /opt/.
run=()
if [ "$(id -u)" -ne 0 ]; then run=(sudo --preserve-env=DISPLAY,XAUTHORITY,XDG_RUNTIME_DIR); fi
"${run[@]}" mkdir -p /opt

# A private runtime folder (the single-instance lock lives there) when the session has none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=/tmp/keplo-runtime-$(id -u)
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
fi

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT INT TERM

if [ -z "${DISPLAY:-}" ]; then
  display=:$(( 90 + RANDOM % 9 ))
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=$display
  sleep 1
  mkdir -p build/screenshots
  ( while sleep 2; do
      xwd -root -silent 2>/dev/null | xwdtopnm 2>/dev/null | pnmtopng >build/screenshots/demo-live.png.tmp 2>/dev/null &&
        mv build/screenshots/demo-live.png.tmp build/screenshots/demo-live.png
    done ) &
  pids+=($!)
  if command -v x11vnc >/dev/null; then
    x11vnc -display "$display" -localhost -forever -nopw -quiet >build-logs/x11vnc.log 2>&1 &
    pids+=($!)
    echo "VNC: a viewer on this machine can connect to 127.0.0.1:5900 (no password, loopback only)."
  fi
  echo "No display: the setup runs on Xvfb $display; a screenshot is refreshed every 2 s in"
  echo "  $root/build/screenshots/demo-live.png"
fi

echo "Starting build/demo/KeploSetup (close its window, or press Ctrl+C, to end the demo)."
set +e
"${run[@]}" "$root/build/demo/KeploSetup"
status=$?
set -e
echo "KeploSetup ended with exit code $status."
