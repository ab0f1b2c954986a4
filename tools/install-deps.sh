#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test, fuzz and benchmark.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  liblzma-dev xz-utils
  libicu-dev
  googletest libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  fonts-liberation2 fonts-dejavu-core
  qt6-translations-l10n
  xvfb xauth xdotool x11-utils scrot
  desktop-file-utils libxml2-utils
  # Windows builds and their tests under Wine: the MinGW-w64 compiler, the
  # host Qt tools that the Windows Qt build runs (qt6-base-dev-tools above),
  # dpkg-source for Debian's source packages, Wine with Tahoma, and
  # setxkbmap for typing Cyrillic into Wine's windows.
  g++-mingw-w64-x86-64-posix dpkg-dev
  wine wine64 fonts-wine x11-xkb-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: run as root to install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
