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
walk="keyboard walk"
. "$(dirname "$0")/WalkMachine.sh"
title="^Установка: Зет Бухгалтерия$"

# Without a window manager nobody gives the new window the keyboard; a
# desktop would.
xdotool windowfocus --sync "$window"

key() {
  xdotool key --clearmodifiers "$@"
  sleep 0.4
}
replace_text() {  # replaces the focused field's text; a delay per letter in ms
  key ctrl+a
  type_text "$@"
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
replace_text "$common"
key Tab
shot 3-paths-focus-browse
key Tab
replace_text "$user"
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
replace_text "Иван Петров" 120
key Return
shot 6-ready
key Return                      # from the summary: the run

wait_for_the_run
shot 9-finish
key Return                      # "Готово", the launch box ticked
expect_the_product

for file in "$common/Profiles/Profiles.ini" "$user/Bin/ZetBuh" "$HOME/Desktop/Зет Бухгалтерия.desktop"; do
  [ -f "$file" ] || fail "missing after the installation: $file"
done
iconv -f cp1251 -t utf-8 "$common/Profiles/Profiles.ini" | grep -q "^Name=Иван Петров" ||
  fail "the workplace does not carry the typed user name"
echo "keyboard walk: installed and started with keys alone; screenshots in $shots"
