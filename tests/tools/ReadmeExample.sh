#!/usr/bin/env bash
# Runs the README's worked example of a release as it stands there, with the
# built tools first in PATH, then installs the package it made with setup -s
# on a machine of the test's own. Usage: ReadmeExample.sh README BIN_DIR
set -euo pipefail
readme=$(realpath "$1")
bin=$(cd "$2" && pwd)
if [ ! -x "$bin/setup" ]; then
  echo "no setup program in $bin (a build without the window toolkit)"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/norva-readme-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The shell block after the marker line.
awk '/^<!-- release-example -->$/ { marked = 1; next }
     marked && /^```sh$/ { inside = 1; next }
     inside && /^```$/ { exit }
     inside { print }' "$readme" >"$work/example.sh"
[ -s "$work/example.sh" ] || { echo "no worked example in $readme" >&2; exit 1; }

cd "$work"
PATH="$bin:$PATH" bash -euo pipefail example.sh

package=$work/zet-5.2.1048
for file in setup _setup.ini _setup.txt _setup.dat; do
  [ -f "$package/$file" ] || { echo "the package lacks $file" >&2; exit 1; }
done

# The package installs, and its program carries the build it was given.
machine=$work/machine
mkdir -p "$machine/home/Desktop" "$machine/runtime"
chmod 700 "$machine/runtime"
printf '[Setup]\r\nType=1\r\nCommonPath=%s\r\nUserPath=%s\r\nDesktopShortcuts=1\r\n' \
  "$machine/common/" "$machine/user/" >"$work/answers.ini"
HOME="$machine/home" XDG_DATA_HOME="$machine/home/.local/share" XDG_CONFIG_HOME="$machine/home/.config" \
  XDG_RUNTIME_DIR="$machine/runtime" NORVA_RUNTIME_DIR="$machine/runtime" NORVA_MACHINE_STORE="$machine/store" NORVA_STATE_DIR="$machine/state" \
  NORVA_SHM_PREFIX="/norva-readme-$$-" DISPLAY= WAYLAND_DISPLAY= \
  "$package/setup" -s "$work/answers.ini"
[ -x "$machine/user/Bin/zetbuh" ] || { echo "the main program was not installed" >&2; exit 1; }
ls "$machine/home/Desktop/"*.desktop >/dev/null
"$bin/setup-registry" get "$machine/common/Profiles/Profiles.map" 'Норва-Софт\%Версия%' ZetBuh | grep -qx '5.2.1048'
echo "the worked example made, checked and installed build 5.2.1048"
