#!/usr/bin/env bash
# Installs the Debian packages the project needs.
#   tools/install-deps.sh demo   what tools/demo.sh needs: the compilers, Qt, ICU, liblzma, fonts
#   tools/install-deps.sh        everything the test command needs besides: GoogleTest, clang for
#                                the fuzzers, the X server and tools of the real-window walks, the
#                                validators, and the cross compilers and Wine of the Windows stages
# Safe to run again: nothing is asked of apt-get when every package is there.
set -euo pipefail

demo_packages=(
  build-essential cmake ninja-build pkg-config
  liblzma-dev
  libicu-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  fonts-liberation2 fonts-dejavu-core
  qt6-translations-l10n
)
test_packages=(
  git xz-utils
  googletest libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-utils x11-xkb-utils scrot
  at-spi2-core python3-pyatspi dbus-daemon
  desktop-file-utils libxml2-utils
)
# The Windows builds and their tests under Wine: the MinGW-w64 posix-thread
# compilers, apt's source tools for Debian's source packages (liblzma, Qt;
# the Windows Qt build runs the host's Qt tools, qt6-base-dev-tools above),
# Wine with Tahoma, lnkinfo for the shortcuts it writes, and the locale
# sources from which the setup test makes a Russian locale of its own.
windows_packages=(
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix dpkg-dev
  wine wine64 fonts-wine liblnk-utils locales
)

case "${1:-all}" in
  demo) packages=("${demo_packages[@]}") ;;
  all) packages=("${demo_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}") ;;
  *) echo "usage: $0 [demo|all]" >&2; exit 2 ;;
esac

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
