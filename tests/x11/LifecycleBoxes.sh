#!/usr/bin/env bash
# The boxes of an installation's life in a real X server (run it under
# xvfb-run): a setup killed in its run is rolled back by the next start,
# which tells so in a box before the wizard shows; the installed
# setup-remove asks in a box, "Нет" keeps everything (exit code 2), "Да"
# removes the workplace and tells it in a box (exit code 0). A picture of
# each box goes to <build>/gallery/lifecycle-x11/.
#
#   xvfb-run -a -s "-noreset" tests/x11/LifecycleBoxes.sh <build dir>
set -euo pipefail

build=$(cd "${1:?build directory}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/norva-x11-XXXXXX")
shots=$build/gallery/lifecycle-x11
pid=
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
fail() { echo "lifecycle boxes: $*" >&2; exit 1; }

[ -n "${DISPLAY:-}" ] || fail "no display; run me under xvfb-run"
rm -rf "$shots"
mkdir -p "$shots" "$work/package" "$work/home/Desktop"
cp "$build/demo/setup" "$build/demo/_setup.ini" "$build/demo/_setup.dat" "$work/package/"
export HOME=$work/home NORVA_MACHINE_STORE=$work/store NORVA_RUNTIME_DIR=$work/runtime NORVA_STATE_DIR=$work/state
export NORVA_SHM_PREFIX=norva-x11-$$-
unset QT_QPA_PLATFORM XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$NORVA_RUNTIME_DIR"
user=$work/user
printf '[Setup]\r\nType=1\r\nCommonPath=%s/common/\r\nUserPath=%s/\r\nAccept=same,nonempty,reusefolder\r\n' "$work" "$user" \
  >"$work/answers.ini"

. "$(dirname "$0")/Windows.sh"
shot() {  # window name
  sleep 0.3
  eval "$(xdotool getwindowgeometry --shell "$1")"
  scrot --overwrite --autoselect "$X,$Y,$WIDTH,$HEIGHT" "$shots/$2.png" || true
}

# A run killed once it has marked the user section.
"$work/package/setup" -s "$work/answers.ini" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 1 600); do [ -f "$user/_setup.mark" ] && break; sleep 0.01; done
kill -KILL "$pid"; wait "$pid" 2>/dev/null || true
grep -q $'\tinstalled$' "$work"/state/journals/*/journal && fail "the run ended before it could be killed"

# The wizard's start tells of the rollback in a box before anything else.
installer="^Установка: Зет Бухгалтерия$"
"$work/package/setup" >/dev/null 2>&1 &
pid=$!
box=$(window_titled "$installer" "!=") || fail "no box about the interrupted run"
window_titled "$installer" "=" 5 >/dev/null && fail "the wizard showed before the box"
shot "$box" 1-recovery
press "$box" Return
window_titled "$installer" "=" >/dev/null || fail "no wizard after the recovery"
[ -f "$user/_setup.mark" ] && fail "the recovery left the run's mark"
[ -d "$user/Bin" ] && fail "the recovery left the run's files"
kill "$pid"; wait "$pid" 2>/dev/null || true

# A whole installation, then its remover.
"$work/package/setup" -s "$work/answers.ini" >/dev/null 2>&1 || fail "the installation failed"
remover="^Удаление программы$"
"$user/Bin/setup-remove" >/dev/null 2>&1 &
pid=$!
box=$(window_titled "$remover" "!=") || fail "setup-remove asked nothing"
shot "$box" 2-remove-question
press "$box" Escape
code=0; wait "$pid" || code=$?
[ "$code" = 2 ] || fail "\"Нет\" ended with exit code $code, not 2"
[ -f "$user/Bin/ZetBuh" ] || fail "\"Нет\" removed files"

"$user/Bin/setup-remove" >/dev/null 2>&1 &
pid=$!
box=$(window_titled "$remover" "!=") || fail "setup-remove asked nothing the second time"
press "$box" Return
sleep 0.5
report=$(window_titled "$remover" "!=") || fail "no report after the removal"
shot "$report" 3-remove-report
press "$report" Return
code=0; wait "$pid" || code=$?
[ "$code" = 0 ] || fail "the removal ended with exit code $code, not 0"
[ -e "$user" ] && fail "the removal left $user"
[ -e "$work/common" ] && fail "the removal left the common section"
echo "lifecycle boxes: the recovery box before the wizard; setup-remove asks, keeps on \"Нет\", removes on \"Да\""
