#!/usr/bin/env bash
# Installs what the build needs, builds the setup program with its
# demonstration package in build/demo/, then installs that package: with a
# display through the setup wizard, without one unattended (setup -s) into a
# fresh folder that stands in for the machine, showing what arrived there.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh demo

# Only what the demonstration needs: the setup program, the pack tool, the
# product's program and the package. The tests are built by tools/check.sh.
build=${NORVA_BUILD_DIR:-build}
echo "== build ($build)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVA_TESTS=OFF >/dev/null
cmake --build "$build" -j "${NORVA_JOBS:-$(nproc)}" --target demo-package

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # No display: a full installation from an answer file into a fresh folder
  # that stands in for the machine (home, menus, desktop, machine store, journals).
  root=$(mktemp -d "${TMPDIR:-/tmp}/norva-demo-XXXXXX")
  mkdir -p "$root/home/Desktop" "$root/runtime"
  chmod 700 "$root/runtime"
  printf '[Setup]\r\nType=1\r\nCommonPath=%s\r\nUserPath=%s\r\nDesktopShortcuts=1\r\n' \
    "$root/common/" "$root/user/" >"$root/answers.ini"
  echo "== $build/demo/setup -s $root/answers.ini"
  HOME="$root/home" XDG_DATA_HOME="$root/home/.local/share" XDG_CONFIG_HOME="$root/home/.config" \
    XDG_RUNTIME_DIR="$root/runtime" NORVA_MACHINE_STORE="$root/store" NORVA_STATE_DIR="$root/state" \
    "$build/demo/setup" -s "$root/answers.ini" || { echo "installation failed (exit code $?)" >&2; exit 1; }
  echo "== what arrived (sections, profiles, menu and desktop shortcuts, machine store)"
  find "$root" -mindepth 1 -path "$root/runtime" -prune -o -type f -printf '  %10s  %P\n' | sort -k2
  echo "== common/Profiles/Profiles.ini"
  iconv -f cp1251 -t utf-8 "$root/common/Profiles/Profiles.ini" | sed 's/^/  /'
  echo "== the desktop shortcut"
  sed 's/^/  /' "$root/home/Desktop/"*.desktop
  echo "The demo product was installed below $root"
  exit 0
fi

# A display: the wizard itself, as a person starts it beside the package.
echo "== $build/demo/setup (the setup wizard)"
"$build/demo/setup" || { echo "the wizard ended with exit code $?" >&2; exit 1; }
echo "The wizard has closed."
