#!/usr/bin/env bash
# The real setup program's start-up boxes in a real X server (run it under
# xvfb-run): "-t" tells its result in a box and then shows the wizard; a
# second setup from the package while that wizard holds it, and a damaged
# package, are each shown in a box and end with exit code 1.
#
#   xvfb-run -a -s "-noreset" tests/x11/StartupBoxes.sh <build dir>
set -euo pipefail

build=$(cd "${1:?build directory}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/norva-x11-XXXXXX")
trap 'pkill -f "$work/" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "start-up boxes: $*" >&2; exit 1; }

[ -n "${DISPLAY:-}" ] || fail "no display; run me under xvfb-run"
cp "$build/demo/setup" "$build/demo/_setup.ini" "$build/demo/_setup.dat" "$work/"
export HOME=$work NORVA_MACHINE_STORE=$work/store NORVA_RUNTIME_DIR=$work/runtime NORVA_STATE_DIR=$work/state
unset QT_QPA_PLATFORM
mkdir -p "$NORVA_RUNTIME_DIR"
title="^Установка: Зет Бухгалтерия$"

. "$(dirname "$0")/Windows.sh"
window_where() { window_titled "$title" "$@"; }
answer() { press "$1" Return; }  # presses Return in the box

# The test's box comes first; the wizard only after it is closed.
"$work/setup" -t >/dev/null 2>&1 &
pid=$!
box=$(window_where "!=") || fail "-t showed no box"
window_where "=" 5 >/dev/null && fail "the wizard showed before the -t box was closed"
answer "$box"
window_where "=" >/dev/null || fail "no wizard after the -t box"

# A setup that cannot open the package shows a box and, once it is
# answered, ends with exit code 1.
box_then_exit_code_1() {  # what
  "$work/setup" >/dev/null 2>&1 &
  local started=$! code=0
  box=$(window_where "!=") || fail "no box for $1"
  answer "$box"
  wait "$started" || code=$?
  [ "$code" = 1 ] || fail "$1 ended with exit code $code, not 1"
}

# A second setup from the package while this wizard holds it (its box says
# so, unlike the damaged package's).
box_then_exit_code_1 "a second setup while the first holds the package"
kill "$pid"
wait "$pid" 2>/dev/null || true

# A package that is no pack: the error box.
printf 'not a pack' >"$work/_setup.dat"
box_then_exit_code_1 "a damaged package"
echo "start-up boxes: -t box then the wizard; a package in use and a damaged package end with exit code 1"
