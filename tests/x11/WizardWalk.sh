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

. "$(dirname "$0")/Windows.sh"
walk_to_ready "$common" "$user"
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
