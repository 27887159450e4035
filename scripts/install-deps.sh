#!/usr/bin/env bash
# Installs every package KeploSetup needs to build, test, benchmark and cross-build.
# Idempotent: packages already present are skipped, and apt runs only when something is missing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config git ca-certificates
  # GUI toolkit and its offscreen/xcb platforms
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  # core libraries
  zlib1g-dev libssl-dev libisal-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # independent ZIP writers for fixtures
  7zip libarchive-tools zip unzip
  # headless display for the demo and GUI screenshots, fonts with Persian coverage
  xvfb xauth x11-apps x11-utils netpbm x11vnc xdotool fonts-noto-core fonts-dejavu-core
  # HTTP server and reference client for download tests and benchmarks
  nginx-light curl
  # SQL Server client over ODBC
  freetds-dev freetds-bin tdsodbc unixodbc unixodbc-dev
  # fuzzing and sanitizers
  clang-14 libclang-rt-14-dev libfuzzer-14-dev
  # Windows cross build: the 32-bit product (i686), and the x86-64 compiler for the 64-bit controls
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  libz-mingw-w64-dev
  # Wine with its 32-bit part; Tahoma for the prefix (Debian's Wine does not find its own fonts)
  wine wine64 wine32:i386 fonts-wine
  # Wine's bcrypt runs AES on GnuTLS (only recommended by the wine packages), for each bitness
  libgnutls30 libgnutls30:i386
  # A 32-bit Windows program's ODBC calls go to the 32-bit unixODBC and FreeTDS driver
  libodbc2:i386 tdsodbc:i386
  # 32-bit host compilers for the test-only ODBC driver loaded by 32-bit Wine
  gcc-multilib g++-multilib
  # misc tools used by scripts (util-linux: flock and setpriv for the silent runs' exit codes)
  procps psmisc time file iproute2 util-linux
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# The :i386 packages need the architecture; apt learns of it through the update below.
if [ "${#missing[@]}" -gt 0 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# FreeTDS's ODBC driver must be registered with unixODBC under the name FreeTDS.
if ! odbcinst -q -d -n FreeTDS >/dev/null 2>&1; then
  $SUDO odbcinst -i -d -f /usr/share/tdsodbc/odbcinst.ini >/dev/null
fi
