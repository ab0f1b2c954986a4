#!/usr/bin/env bash
# Installs the demonstration package the way a person does: the real setup
# program in a real X window (run it under xvfb-run), driven by mouse clicks
# and typed text from the Welcome page to the Finish page. Then it checks
# what arrived on disk, that the product starts after "Готово", and keeps a
# screenshot of every page it stops at in <build>/gallery/wizard-x11/.
#
#   xvfb-run -a -s "-screen 0 1024x768x24 -noreset" tests/x11/WizardWalk.sh <build dir>
set -euo pipefail

build=$(cd "${1:?build directory}" && pwd)
shots=$build/gallery/wizard-x11
work=$(mktemp -d "${TMPDIR:-/tmp}/norva-x11-XXXXXX")
setup_pid=
cleanup() {
  [ -n "$setup_pid" ] && kill "$setup_pid" 2>/dev/null || true
  pkill -f "$work/" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "wizard walk: $*" >&2; exit 1; }

[ -n "${DISPLAY:-}" ] || fail "no display; run me under xvfb-run"
rm -rf "$shots"
mkdir -p "$shots" "$work/package" "$work/home/Desktop" "$work/store" "$work/runtime"
cp "$build/demo/setup" "$build/demo/_setup.ini" "$build/demo/_setup.dat" "$build/demo/_setup.txt" "$work/package/"

# A machine of the walk's own: home, menus, desktop, machine store, registry runtime.
export HOME=$work/home
unset XDG_DATA_HOME XDG_CONFIG_HOME QT_QPA_PLATFORM
export NORVA_MACHINE_STORE=$work/store NORVA_RUNTIME_DIR=$work/runtime NORVA_STATE_DIR=$work/state NORVA_SHM_PREFIX=norva-x11-$$-
common=$work/installed/common
user=$work/installed/user

"$work/package/setup" >"$work/setup.log" 2>&1 &
setup_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name "^Установка: Зет Бухгалтерия$" | head -n 1) ||
  fail "the wizard window did not appear"
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT

# Positions inside the window's client area, as the form lays itself out.
forward=(353 333)
finish=(441 333)

click() {
  xdotool mousemove --sync $((X + $1)) $((Y + $2)) click 1
  sleep 0.4
}
type_into() {  # x y text: replaces the field's text
  click "$1" "$2"
  xdotool key --clearmodifiers ctrl+a
  # Letters missing from the keymap are mapped one at a time, and the
  # program must see each mapping before the next key comes.
  xdotool type --delay 120 "$3"
  sleep 0.2
}
shot() {
  sleep 0.3
  scrot --overwrite --autoselect "$X,$Y,$WIDTH,$HEIGHT" "$shots/$1.png"
}

shot 0-welcome
click "${forward[@]}"
shot 1-readme
click "${forward[@]}"
shot 2-type
click "${forward[@]}"
shot 3-paths
type_into 204 92 "$common"
type_into 204 222 "$user"
shot 3-paths-typed
click "${forward[@]}"
shot 4-icons
click 24 200  # a shortcut on the desktop too
shot 4-icons-desktop
click "${forward[@]}"
shot 5-user
type_into 246 96 "Иван Петров"
shot 5-user-typed
click "${forward[@]}"
shot 6-ready
# The demo's run is over before a screenshot could be taken, so the Progress
# page is pictured by the offscreen run test (run-7-progress.png) instead.
click "${forward[@]}"

# The remembered paths are the run's last step.
for _ in $(seq 1 150); do
  [ -f "$NORVA_MACHINE_STORE/software+norvasoft+zetbuh.key" ] && break
  kill -0 "$setup_pid" 2>/dev/null || fail "setup ended during the run: $(cat "$work/setup.log")"
  sleep 0.2
done
[ -f "$NORVA_MACHINE_STORE/software+norvasoft+zetbuh.key" ] || fail "the run did not finish"
shot 9-finish

click "${finish[@]}"
wait "$setup_pid" || fail "setup ended with exit code $?"
setup_pid=

product=$(timeout 20 xdotool search --sync --onlyvisible --name "^Зет Бухгалтерия 5.2$" | head -n 1) ||
  fail "the product did not start after Готово"
eval "$(xdotool getwindowgeometry --shell "$product")"
shot 10-product
xdotool windowclose "$product" 2>/dev/null || true

# What a full installation leaves behind.
menu="$HOME/.local/share/applications/NorvaSoft Зет Бухгалтерия"
for file in \
  "$common/Profiles/Profiles.ini" "$common/Profiles/Profiles.map" "$common/Data/ledger.ini" \
  "$user/Bin/ZetBuh" "$user/Bin/_setup.log" "$user/Bin/ZetBuh.cmn" "$user/Profile.pvx" \
  "$menu/Зет Бухгалтерия.desktop" "$HOME/Desktop/Зет Бухгалтерия.desktop"; do
  [ -f "$file" ] || fail "missing after the installation: $file"
done
iconv -f cp1251 -t utf-8 "$common/Profiles/Profiles.ini" | grep -q "^Name=Иван Петров" ||
  fail "the workplace does not carry the typed user name"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$menu/Зет Бухгалтерия.desktop" "$HOME/Desktop/Зет Бухгалтерия.desktop"
fi
echo "wizard walk: installed, product started; screenshots in $shots"
