#!/usr/bin/env bash
# Installs what building and testing Vornix needs on Debian 12 / Ubuntu:
# the X development libraries for both word sizes, multilib compilers,
# GoogleTest/Benchmark sources, an X server for the GUI tests and its fonts,
# and a window manager (openbox) for the popup's stacking test.
set -euo pipefail
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

pkgs=(
  build-essential cmake make pkg-config
  gcc-multilib g++-multilib
  libx11-dev libxext-dev libxinerama-dev libxmu-dev libxpm-dev libxfixes-dev libxtst-dev
  libx11-dev:i386 libxext-dev:i386 libxinerama-dev:i386 libxmu-dev:i386 libxpm-dev:i386
  libxfixes-dev:i386 libxtst-dev:i386
  libgtest-dev libbenchmark-dev valgrind
  xvfb xauth x11-utils x11-apps xfonts-base xfonts-75dpi xfonts-100dpi xdotool imagemagick
  openbox
)

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -eq 0 ]; then exit 0; fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
