#!/usr/bin/env bash
# Installs the Windows demonstration package the way a person on Windows
# does: setup.exe alone beside its package under Wine, in a real X window,
# driven by mouse clicks and typed text (Cyrillic folders and user name)
# from the Welcome page to the Finish page. Then it checks the installed
# files, the .lnk files (lnkinfo), the remembered folders and the uninstall
# entry (reg query), the product among the installed programs (uninstaller
# --list), the window as a screen reader in another process reads it (UI
# Automation), and the product started after "Готово"; at last it removes
# the installation by the uninstall entry's own command (setup-remove.exe,
# asking in a box). A screenshot of every page goes to
# <gallery>/wizard-wine/ (NORVA_GALLERY, by default <build>/gallery).
#
#   xvfb-run -a -s "-screen 0 1024x768x24 -noreset" tests/windows/WizardWalk.sh <Windows build dir>
set -euo pipefail

build=$(cd "${1:?Windows build directory}" && pwd)
shots=${NORVA_GALLERY:-$build/gallery}/wizard-wine
walk="wine wizard walk"
. "$(dirname "$0")/WineWalkMachine.sh"

# The package's setup.exe and the remover it installs need nothing beside
# them but the system.
. "$(dirname "$0")/SystemImports.sh"
for exe in "$package/setup.exe" "$build/bin/setup-remove.exe"; do
  system_imports_only "$exe" "$drive/windows/system32" >/dev/null || fail "$exe needs more than the system"
  # A program of the window subsystem: no console window opens for it.
  LC_ALL=C x86_64-w64-mingw32-objdump -p "$exe" | grep -P '^Subsystem\t+00000002\t' >/dev/null || fail "$exe is no window-subsystem program"
done

common_win='C:\Зет тест\Общий раздел'
user_win='C:\Зет тест\Рабочее место'
common="$drive/Зет тест/Общий раздел"
user="$drive/Зет тест/Рабочее место"
start_setup "$work/setup.log"
find_wizard

# What a screen reader gets from another process: under Wine the window's
# own name and type (see tests/windows/uia-probe).
timeout 60 wine "$build/bin/uia-probe.exe" --title "Установка: Зет Бухгалтерия" --wait 10 --depth 0 \
  >"$work/probe.tsv" 2>"$work/probe.log" || fail "the UI Automation probe read nothing: $(cat "$work/probe.log")"
printf '0\tWindow\tУстановка: Зет Бухгалтерия\n' | cmp -s - <(head -n 1 "$work/probe.tsv" | tr -d '\r') \
  || fail "the probe read $(cat "$work/probe.tsv") instead of the wizard's window"

# The common section's "Обзор...": the shell's own folder browser, owned by
# the wizard; "Отмена" leaves the path as it was.
on_paths_page() {
  click 430 92
  local browser
  browser=$(window_titled "." "!=" 100) || fail "no folder browser opened"
  [ "$(xdotool getwindowname "$browser")" != "Установка: Зет Бухгалтерия" ] || fail "the browser is the wizard?"
  shot 3-paths-browser "$browser"
  press_in "$browser" Escape
  gone_window "$browser" || fail "the folder browser did not close on Escape"
}
walk_to_ready "$common_win" "$user_win"
click "${forward[@]}"
# The run's last step remembers the paths; the Finish page follows.
for _ in $(seq 1 120); do
  [ -n "$(machine_value 'HKLM\Software\NorvaSoft\ZetBuh' UserPath)" ] && break
  kill -0 "$setup_pid" 2>/dev/null || fail "setup ended during the run: $(cat "$work/setup.log")"
  sleep 0.5
done
[ -n "$(machine_value 'HKLM\Software\NorvaSoft\ZetBuh' UserPath)" ] || fail "the run did not finish"
sleep 1
shot 9-finish

# The installed files and the profiles with the typed user name.
for file in "$common/Profiles/Profiles.ini" "$common/Profiles/Profiles.map" "$common/Data/ledger.ini" \
  "$user/Bin/ZetBuh.exe" "$user/Bin/setup-remove.exe" "$user/Bin/_setup.log" "$user/Bin/ZetBuh.cmn" \
  "$user/Profile.pvx"; do
  [ -f "$file" ] || fail "missing after the installation: $file"
done
iconv -f cp1251 -t utf-8 "$common/Profiles/Profiles.ini" | tr -d '\r' | grep -qx "Name=Иван Петров" ||
  fail "the workplace does not carry the typed user name"

# The shortcuts: the Programs menu's folder and the desktop, as lnkinfo reads them.
programs=$(find "$drive/users" -type d -path '*/Roaming/Microsoft/Windows/Start Menu/Programs' | head -n 1)
menu_folder=$(iconv -f cp1251 -t utf-8 "$package/_setup.ini" | tr -d '\r' | sed -n 's/^ProgramFolder=//p')
check_link() {  # file target
  local info
  [ -f "$1" ] || fail "no shortcut $1"
  info=$(lnkinfo -c windows-1251 "$1" 2>&1) || fail "lnkinfo cannot read $1: $info"
  grep -qF "Local path			: $2" <<<"$info" || fail "$1: lnkinfo shows $info"
  grep -qF "Working directory		: $user_win\\" <<<"$info" || fail "$1: lnkinfo shows $info"
}
check_link "$programs/$menu_folder/Зет Бухгалтерия.lnk" "$user_win\\Bin\\ZetBuh.exe"
desktop=$(find "$drive/users" -maxdepth 3 -type d -name Desktop | head -n 1)
check_link "$desktop/Зет Бухгалтерия.lnk" "$user_win\\Bin\\ZetBuh.exe"

# The remembered folders, the uninstall entry and the list of installed programs.
[ "$(machine_value 'HKLM\Software\NorvaSoft\ZetBuh' CommonPath)" = "$common_win\\" ] || fail "CommonPath is not remembered"
[ "$(machine_value 'HKLM\Software\NorvaSoft\ZetBuh' UserPath)" = "$user_win\\" ] || fail "UserPath is not remembered"
uninstall_key='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\ZetBuh'
removal="\"$user_win\\Bin\\setup-remove.exe\""
[ "$(machine_value "$uninstall_key" UninstallString)" = "$removal" ] ||
  fail "the uninstall entry's command is '$(machine_value "$uninstall_key" UninstallString)'"
[ "$(machine_value "$uninstall_key" DisplayName)" = "$menu_folder" ] || fail "the uninstall entry's name"
wine uninstaller --list | oem | grep -qF "|||$menu_folder" || fail "the product is not among the installed programs"

# "Готово" ends setup with exit code 0 and starts the product, which shows its box.
click "${finish[@]}"
code=0
wait "$setup_pid" || code=$?
setup_pid=
[ "$code" = 0 ] || fail "setup ended with exit code $code: $(cat "$work/setup.log")"
product=$(window_titled "^Зет Бухгалтерия 5.2, сборка 1047$" "!=" 200) || fail "the product did not start after Готово"
shot 10-product "$product"
press_in "$product" Return
gone_window "$product" || fail "the product's box did not close"

# The uninstall entry's own command: setup-remove.exe asks, "Да" removes
# the installation and tells so.
(cd "$drive" && exec wine "$user_win\\Bin\\setup-remove.exe") >"$work/remove.log" 2>&1 &
setup_pid=$!
remover="^Удаление программы$"
box=$(window_titled "$remover" "!=" 200) || fail "setup-remove.exe asked nothing"
shot 11-remove-question "$box"
press_in "$box" Return
gone_window "$box" || fail "the question did not close on Return"
report=$(window_titled "$remover" "!=" 300) || fail "no report after the removal"
shot 12-remove-report "$report"
press_in "$report" Return
# The remover lies in the section it removes: Windows keeps a running
# program's file, so it went on from a copy in the temporary folder, whose
# end is seen by its window and its work.
wait "$setup_pid" || fail "setup-remove.exe ended with exit code $?: $(cat "$work/remove.log")"
setup_pid=
for _ in $(seq 1 100); do
  window_titled "$remover" "!=" 1 >/dev/null || break
done
sleep 1
# The installation goes whole: its files, shortcuts and both sections (the
# last workplace takes the common one with it), and the records with the
# entry.
for gone in "$common/Profiles/Profiles.ini" "$common/Data/ledger.ini" "$user/Bin/ZetBuh.exe" \
  "$user/Bin/setup-remove.exe" "$user/Profile.pvx" "$programs/$menu_folder/Зет Бухгалтерия.lnk" \
  "$desktop/Зет Бухгалтерия.lnk" "$user" "$common"; do
  [ ! -e "$gone" ] || fail "the removal left $gone"
done
[ -z "$(machine_value "$uninstall_key" UninstallString)" ] || fail "the removal left the uninstall entry"
[ -z "$(machine_value 'HKLM\Software\NorvaSoft\ZetBuh' UserPath)" ] || fail "the removal left the remembered user path"
[ ! -e "$user/Bin/_setup.log" ] || fail "the removal left the setup log"
echo "$walk: installed through the window, product started, its uninstall entry's remover asked and reported; screenshots in $shots"
