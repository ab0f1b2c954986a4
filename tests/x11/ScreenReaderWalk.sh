#!/usr/bin/env bash
# A full installation of the demonstration package read through AT-SPI, as a
# screen reader reads it (see ScreenReaderWalk.py for the pages' tables): the
# real setup program in an X server (run it under xvfb-run) with a D-Bus
# session and the AT-SPI registry of its own.
#
#   xvfb-run -a -s "-screen 0 1024x768x24 -noreset" tests/x11/ScreenReaderWalk.sh <build dir>
set -euo pipefail

build=$(cd "${1:?build directory}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/norva-atspi-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "screen reader walk: $*" >&2; exit 1; }

[ -n "${DISPLAY:-}" ] || fail "no display; run me under xvfb-run"
# Debian's python3-pyatspi belongs to the system's interpreter.
python=
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c "import pyatspi" 2>/dev/null; then python=$candidate; break; fi
done
[ -n "$python" ] || fail "no python3 with pyatspi (Debian: python3-pyatspi)"
command -v dbus-run-session >/dev/null || fail "no dbus-run-session (Debian: dbus)"

mkdir -p "$work/package" "$work/tree" "$work/home/Desktop" "$work/store" "$work/runtime" "$work/filled/<b>x</b>"
echo "not ours" >"$work/filled/<b>x</b>/data.txt"
cp "$build/demo/setup" "$build/demo/_setup.ini" "$build/demo/_setup.txt" "$work/package/"
# The demonstration's files and 8 MB more, so that the extraction lasts long
# enough (half a second) for a reader to hear the bar move.
cp -r "$build/tools/demo-package/source/common" "$build/tools/demo-package/source/user" "$work/tree/"
head -c 6000000 /dev/urandom | base64 -w 100 >"$work/tree/user/Data.txt"
"$build/bin/setup-pack" create "$work/package/_setup.dat" "$work/tree" --level 1 --solid >/dev/null

export HOME=$work/home
unset XDG_DATA_HOME XDG_CONFIG_HOME QT_QPA_PLATFORM
export NORVA_MACHINE_STORE=$work/store NORVA_RUNTIME_DIR=$work/runtime NORVA_STATE_DIR=$work/state NORVA_SHM_PREFIX=norva-atspi-$$-
# Qt's bridge to AT-SPI, without a desktop that would switch it on.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0

dbus-run-session -- "$python" "$here/ScreenReaderWalk.py" "$work/package/setup" "$work"

iconv -f cp1251 -t utf-8 "$work/installed/common/Profiles/Profiles.ini" | grep -q "^Name=Иван Петров" ||
  fail "the workplace does not carry the name given through AT-SPI"
[ -f "$HOME/Desktop/Зет Бухгалтерия.desktop" ] || fail "the desktop box ticked through AT-SPI made no shortcut"
