#!/usr/bin/env bash
# Installs the demonstration package with the keyboard alone, as a user who
# cannot use a mouse does: the real setup program in an X server (run it
# under xvfb-run), driven by keys (xdotool), never by a click, from the
# Welcome page to the product's start. Enter goes forward from fields, the
# closed setup-type box and a check box; in the open list it chooses; Escape
# asks whether to stop, and the question is answered "Нет". Screenshots of
# every step, the focus frames of the Paths page among them, go to
# <build>/gallery/wizard-keys/.
#
#   xvfb-run -a -s "-screen 0 1024x768x24 -noreset" tests/x11/KeyboardWalk.sh <build dir>
set -euo pipefail

build=$(cd "${1:?build directory}" && pwd)
shots=$build/gallery/wizard-keys
work=$(mktemp -d "${TMPDIR:-/tmp}/norva-keys-XXXXXX")
setup_pid=
product=
cleanup() {
  [ -n "$setup_pid" ] && kill "$setup_pid" 2>/dev/null || true
  [ -n "$product" ] && xdotool windowclose "$product" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "keyboard walk: $*" >&2; exit 1; }

[ -n "${DISPLAY:-}" ] || fail "no display; run me under xvfb-run"
rm -rf "$shots"
mkdir -p "$shots" "$work/package" "$work/home/Desktop" "$work/store" "$work/runtime"
cp "$build/demo/setup" "$build/demo/_setup.ini" "$build/demo/_setup.dat" "$build/demo/_setup.txt" "$work/package/"

export HOME=$work/home
unset XDG_DATA_HOME XDG_CONFIG_HOME QT_QPA_PLATFORM
export NORVA_MACHINE_STORE=$work/store NORVA_RUNTIME_DIR=$work/runtime NORVA_SHM_PREFIX=norva-keys-$$-
common=$work/installed/common
user=$work/installed/user
title="^Установка: Зет Бухгалтерия$"

"$work/package/setup" >"$work/setup.log" 2>&1 &
setup_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name "$title" | head -n 1) ||
  fail "the wizard window did not appear"
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
# Without a window manager nobody gives the new window the keyboard; a
# desktop would.
xdotool windowfocus --sync "$window"

key() {
  xdotool key --clearmodifiers "$@"
  sleep 0.4
}
type_text() {  # replaces the focused field's text; a delay per letter in ms
  key ctrl+a
  # Letters missing from the keymap are mapped one at a time, and the
  # program must see each mapping before the next key comes: Cyrillic text
  # needs the longer delay.
  xdotool type --delay "${2:-20}" "$1"
  sleep 0.2
}
shot() {
  sleep 0.3
  scrot --overwrite --autoselect "$X,$Y,$WIDTH,$HEIGHT" "$shots/$1.png"
}
# A visible window of the program other than the wizard (the close question).
box() {
  for _ in $(seq 1 30); do
    for found in $(xdotool search --onlyvisible --name "$title" 2>/dev/null); do
      [ "$found" != "$window" ] && { echo "$found"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

shot 0-welcome
key Return                      # Welcome: the default button
shot 1-readme
key Return                      # from the read-me
shot 2-type
key Escape                      # the close box's question...
question=$(box) || fail "Escape asked nothing"
eval "$(xdotool getwindowgeometry --shell "$question" | sed 's/^/Q/')"
scrot --overwrite --autoselect "$QX,$QY,$QWIDTH,$QHEIGHT" "$shots/2-type-escape-question.png"
key Tab                         # ...from "Да" to "Нет"
key Return
sleep 0.3
box >/dev/null && fail "the question is still open after Нет"
kill -0 "$setup_pid" 2>/dev/null || fail "the wizard closed after Нет"
xdotool windowfocus --sync "$window"
key Down                        # opens the list
key Down                        # "common only"
key Up                          # back to the full installation
shot 2-type-list
key Return                      # chooses it in the open list
key Return                      # from the closed box: forward
shot 3-paths-focus-field
type_text "$common"
key Tab
shot 3-paths-focus-browse
key Tab
type_text "$user"
key Tab Tab Tab
shot 3-paths-focus-forward
key shift+Tab shift+Tab shift+Tab
key Return                      # from the user field
shot 4-icons
key Tab Tab                     # the folder's name, then the desktop box
key space
shot 4-icons-desktop
key Return                      # from a check box
shot 5-user
type_text "Иван Петров" 120
key Return
shot 6-ready
key Return                      # from the summary: the run

for _ in $(seq 1 150); do
  [ -f "$NORVA_MACHINE_STORE/software+norvasoft+zetbuh.key" ] && break
  kill -0 "$setup_pid" 2>/dev/null || fail "setup ended during the run: $(cat "$work/setup.log")"
  sleep 0.2
done
[ -f "$NORVA_MACHINE_STORE/software+norvasoft+zetbuh.key" ] || fail "the run did not finish"
shot 9-finish
key Return                      # "Готово", the launch box ticked
wait "$setup_pid" || fail "setup ended with exit code $?"
setup_pid=

product=$(timeout 20 xdotool search --sync --onlyvisible --name "^Зет Бухгалтерия 5.2$" | head -n 1) ||
  fail "the product did not start after Готово"

for file in "$common/Profiles/Profiles.ini" "$user/Bin/ZetBuh" "$HOME/Desktop/Зет Бухгалтерия.desktop"; do
  [ -f "$file" ] || fail "missing after the installation: $file"
done
iconv -f cp1251 -t utf-8 "$common/Profiles/Profiles.ini" | grep -q "^Name=Иван Петров" ||
  fail "the workplace does not carry the typed user name"
echo "keyboard walk: installed and started with keys alone; screenshots in $shots"
