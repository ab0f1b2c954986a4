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
walk="wizard walk"
. "$(dirname "$0")/WalkMachine.sh"

# Positions inside the window's client area, as the form lays itself out.
forward=(353 333)
finish=(441 333)

# "mousemove --sync" to where the pointer already is waits for a move that
# never comes (about 15 s), so a second click on one spot does not move.
pointer=
click() {
  if [ "$pointer" != "$1,$2" ]; then
    xdotool mousemove --sync $((X + $1)) $((Y + $2))
    pointer="$1,$2"
  fi
  xdotool click 1
  sleep 0.4
}
type_into() {  # x y text: replaces the field's text
  click "$1" "$2"
  xdotool key --clearmodifiers ctrl+a
  type_text "$3" 120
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

wait_for_the_run
shot 9-finish

click "${finish[@]}"
expect_the_product
eval "$(xdotool getwindowgeometry --shell "$product")"
shot 10-product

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
