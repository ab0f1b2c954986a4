#!/usr/bin/env bash
# A run that fails through setup.exe's window under Wine, and its rollback:
# the package's map template holds a key the product registry refuses, so
# the run fails after it has extracted the files; the error comes in a box
# and on the Fail page, and "Выполнить откат установки" answers with the
# rollback's box. Before that, a second setup.exe from the same package is turned
# away in a box while the first one holds it, and the common section is
# chosen in the shell's folder browser. The screenshots go to
# <gallery>/wizard-wine-fail/ (NORVA_GALLERY, by default <build>/gallery).
#
#   xvfb-run -a -s "-screen 0 1024x768x24 -noreset" tests/windows/FailedRunWalk.sh <Windows build dir> <Linux setup-pack>
set -euo pipefail

build=$(cd "${1:?Windows build directory}" && pwd)
linux_pack=${2:?a Linux setup-pack}
shots=${NORVA_GALLERY:-$build/gallery}/wizard-wine-fail
walk="wine failed run"
. "$(dirname "$0")/WineWalkMachine.sh"

# The demonstration package with a refused key in its map template. The
# package command's checks would refuse such a source, so only the pack is
# made anew (create), beside the package's other files.
"$linux_pack" extract "$package/_setup.dat" "$work/tree" >/dev/null || fail "unpacking the package"
printf '[\xcd\xee\xf0\xe2\xe0-\xd1\xee\xf4\xf2\\\xc1\xe0\xe7\xfb#1]\r\n' >>"$work/tree/common/Profiles/Profiles.~mp"
rm "$package/_setup.dat"
"$linux_pack" create "$package/_setup.dat" "$work/tree" >/dev/null || fail "packing the broken pack"

start_setup "$work/setup.log"
find_wizard
first=$setup_pid

# A second wizard from the same package: the package is in use.
(cd "$package" && exec wine setup.exe) >"$work/second.log" 2>&1 &
second=$!
box=$(window_titled "^Установка" "!=" 200) || fail "the second setup showed no box"
shot 0-package-in-use "$box"
press_in "$box" Return
code=0
wait "$second" || code=$?
[ "$code" = 1 ] || fail "the second setup ended with exit code $code, not 1"
kill -0 "$first" 2>/dev/null || fail "the first setup ended"

# The common section goes where the shell's folder browser points: its
# Documents folder, chosen with a click and OK.
common=$(find "$drive/users" -mindepth 2 -maxdepth 2 -type d -name Documents | head -n 1)
[ -d "$common" ] && [ -z "$(ls -A "$common")" ] || fail "the prefix has no empty Documents folder"
user="$drive/Сбой/Рабочее место"
on_paths_page() {
  click 430 92
  local browser
  browser=$(window_titled "." "!=" 100) || fail "no folder browser opened"
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$browser")"
  xdotool mousemove --sync $((X + 85)) $((Y + 105)) click 1   # "Документы"
  sleep 0.5
  shot 3-paths-browser-documents "$browser"
  xdotool mousemove --sync $((X + 142)) $((Y + 297)) click 1  # OK
  pointer=
  gone_window "$browser" || fail "the folder browser did not close on OK"
}
walk_to_ready "" 'C:\Сбой\Рабочее место'
click "${forward[@]}"
# The run's error comes in a box, above the Fail page.
box=$(window_titled "$wizard_title" "!=" 300) || fail "no box with the run's error"
shot 7-error-box "$box"
[ -f "$common/Data/ledger.ini" ] || fail "the run failed before it extracted the files"
press_in "$box" Return
gone_window "$box" || fail "the error box did not close on Return"
shot 8-fail
# "Выполнить откат установки"; the box that tells the rollback is over.
click 126 197
box=$(window_titled "$wizard_title" "!=" 300) || fail "no box after the rollback"
shot 8-fail-rollback-box "$box"
press_in "$box" Return
gone_window "$box" || fail "the rollback's box did not close on Return"
shot 8-fail-rolled-back
# The rollback took back what the run had extracted.
[ ! -e "$common/Data/ledger.ini" ] || fail "the rollback left the extracted files"
[ -z "$(ls -A "$common")" ] || fail "the rollback left in the common section: $(ls -A "$common")"
# "Выйти" closes the wizard.
click "${finish[@]}"
code=0
wait "$first" || code=$?
setup_pid=
[ "$code" = 0 ] || fail "setup ended with exit code $code after the rollback"
echo "$walk: the second setup turned away, the failed run rolled back through the window; screenshots in $shots"
