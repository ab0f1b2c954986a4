#!/usr/bin/env bash
# setup.exe -s under Wine installs the Windows demonstration package in full
# (a new common section and workplace, a Programs-menu folder, desktop and
# quick-launch shortcuts, an uninstall entry) and leaves: the files in
# place, Profiles.ini with the administrator and the workplace, the
# database map with the build, real .lnk files that the shell's own
# IShellLinkW reads back and that lnkinfo, a reader of the format of its
# own, finds the targets (Cyrillic ones), arguments, working folders and
# descriptions in, the remembered folders and the uninstall entry in the
# system registry's 32-bit view (reg query), and the product in the list of
# installed programs (uninstaller --list). Then setup-pack.exe checks the
# package, and its package command without an objcopy fails cleanly.
#
# Wine writes a shortcut's local path in the ANSI code page, as Windows
# does beside the Unicode names: the run takes a Russian locale of its own
# (localedef into the work folder, LOCPATH), code page 1251 as on the
# product's desktops, so that the path holds Cyrillic.
#
# Usage: SetupInstall.sh DEMO_PACKAGE_DIR SETUP_PACK_EXE SETUP_REGISTRY_EXE LNK_READER_EXE
set -euo pipefail
. "$(dirname "$0")/WineRun.sh"
demo=$1
pack=$2
registryTool=$3
reader=$4
work=$(mktemp -d)
folder="Зет Бухгалтерия тест $$"
cleanup() {
  [ -n "${programs:-}" ] && rm -rf "${programs:?}/$folder"
  [ -n "${desktop:-}" ] && rm -f "$desktop/Зет Бухгалтерия.lnk"
  [ -n "${quick:-}" ] && rm -f "$quick/Зет Бухгалтерия.lnk"
  for key in 'HKLM\Software\NorvaSoft\ZetBuh' 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\ZetBuh'; do
    wine reg delete "$key" /f /reg:32 >/dev/null 2>&1 || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/locale"
localedef -i ru_RU -f UTF-8 "$work/locale/ru_RU.UTF-8" 2>/dev/null \
  || fail "no Russian locale could be made (Debian package locales)"
export LOCPATH=$work/locale
# (bash itself, which knows no LOCPATH, would only warn.)
{ export LC_ALL=ru_RU.UTF-8; } 2>/dev/null
# Console programs of that locale write to a pipe in its OEM code page.
oem() { iconv -f CP866 -t UTF-8 | tr -d '\r'; }

# The shell's folders of the prefix's user, and the quick-launch folder that
# Windows keeps there (a new Wine prefix has none).
folders=$(wine "$reader" folders) || fail "the shell answers no folders"
shell_folder() { winepath -u "$(printf '%s\n' "$folders" | sed -n "s/^$1=//p" | tr -d '\r')" 2>/dev/null; }
programs=$(shell_folder programs)
desktop=$(shell_folder desktop)
quick="$(shell_folder appdata)/Microsoft/Internet Explorer/Quick Launch"
mkdir -p "$quick" "$desktop"
case "$programs$desktop" in "$WINEPREFIX"/*"$WINEPREFIX"/*) ;; *) fail "shell folders outside the prefix: $programs $desktop" ;; esac

# The package, with an uninstall command naming its program with a switch
# (in place of the demonstration's remover) and arguments with quotes on
# the desktop.
mkdir -p "$work/package"
cp "$demo/setup.exe" "$demo/_setup.ini" "$demo/_setup.txt" "$demo/_setup.dat" "$work/package/"
ini="$work/package/_setup.ini"
iconv -f CP1251 -t UTF-8 "$ini" | tr -d '\r' \
  | sed -e '/^UninstallCommand=/d' -e 's/^ProgramFolder=.*/&\nUninstallCommand="%UserPath%Bin\\ZetBuh.exe" \/remove/' \
    -e '/^\[DesktopIcons\]/,/^\[/s/"%UserPath%Bin\\ZetBuh.exe","",""/"%UserPath%Bin\\ZetBuh.exe","\/база ""Главная"" -p 100%",""/' \
  | sed 's/$/\r/' | iconv -f UTF-8 -t CP1251 >"$ini.new"
mv "$ini.new" "$ini"
grep -q 'UninstallCommand' "$ini" || fail "the test's package got no uninstall command"
grep -q 'Главная' <(iconv -f CP1251 -t UTF-8 "$ini") || fail "the test's package got no desktop arguments"

common="$work/Общий раздел"
user="$work/Рабочее место"
printf '\xEF\xBB\xBF[Setup]\r\nType=1\r\nCommonPath=%s\\\r\nUserPath=%s\\\r\nProgramFolder=%s\r\nDesktopShortcuts=1\r\nQuickLaunchShortcuts=1\r\nUserName=Иванов Иван\r\nAdminPassword=секрет\r\n' \
  "$(win "$common")" "$(win "$user")" "$folder" >"$work/answers.ini"

cd "$work/package"
set +e
wine setup.exe -s "$(win "$work/answers.ini")" >"$work/out.txt" 2>&1
code=$?
set -e
[ "$code" = 0 ] || fail "setup.exe -s answered $code: $(cat "$work/out.txt")"

# The files, the profiles and the map.
for file in "$user/Bin/ZetBuh.exe" "$user/Bin/Настройки.ini" "$user/Readme.txt" "$user/Bin/_setup.log" "$user/Bin/ZetBuh.cmn" \
  "$user/Profile.pvx" "$common/Data/ledger.ini" "$common/Docs/Руководство.txt" "$common/Profiles/Profiles.ini" \
  "$common/Profiles/Profiles.map"; do
  [ -f "$file" ] || fail "missing after the run: $file"
done
profiles=$(iconv -f CP1251 -t UTF-8 "$common/Profiles/Profiles.ini" | tr -d '\r')
grep -qx 'Password=секрет' <<<"$profiles" || fail "no administrator password in Profiles.ini: $profiles"
grep -qx 'Name=Иванов Иван' <<<"$profiles" || fail "no workplace in Profiles.ini: $profiles"
grep -qxF "Path=$(win "$user")\\" <<<"$profiles" || fail "the workplace's path in Profiles.ini: $profiles"
version=$(wine "$registryTool" get "$(win "$common/Profiles/Profiles.map")" 'Норва-Софт\%Версия%' ZetBuh | tr -d '\r')
[ "$version" = 5.2.1047 ] || fail "the map records build '$version'"

# The shortcuts, read by the shell and by lnkinfo.
check_link() {
  local file=$1 target=$2 arguments=$3 description=$4 fields info
  [ -f "$file" ] || fail "no shortcut $file"
  fields=$(wine "$reader" read "$(win "$file")" | tr -d '\r') || fail "the shell cannot read $file"
  grep -qxF "arguments=$arguments" <<<"$fields" || fail "$file: the shell reads $fields"
  grep -qxF "description=$description" <<<"$fields" || fail "$file: the shell reads $fields"
  grep -qxF "target=$(win "$target")" <<<"$fields" || fail "$file: the shell reads $fields"
  grep -qxF "folder=$(win "$user")\\" <<<"$fields" || fail "$file: the shell reads $fields"
  info=$(lnkinfo -c windows-1251 "$file" 2>&1) || fail "lnkinfo cannot read $file: $info"
  grep -qF "Local path			: $(win "$target")" <<<"$info" || fail "$file: lnkinfo shows $info"
  grep -qF "Working directory		: $(win "$user")\\" <<<"$info" || fail "$file: lnkinfo shows $info"
  if [ -n "$arguments" ]; then
    grep -qF "Command line arguments		: $arguments" <<<"$info" || fail "$file: lnkinfo shows $info"
  fi
  if [ -n "$description" ]; then
    grep -qF "Description			: $description" <<<"$info" || fail "$file: lnkinfo shows $info"
  fi
}
menu="$programs/$folder"
check_link "$menu/Зет Бухгалтерия.lnk" "$user/Bin/ZetBuh.exe" "" "Запуск программы Зет Бухгалтерия"
check_link "$menu/Прочти меня.lnk" "$user/Readme.txt" "" ""
check_link "$menu/Сервис/Настройки.lnk" "$user/Bin/Настройки.ini" "" "Настройки рабочего места"
check_link "$desktop/Зет Бухгалтерия.lnk" "$user/Bin/ZetBuh.exe" '/база "Главная" -p 100%' ""
check_link "$quick/Зет Бухгалтерия.lnk" "$user/Bin/ZetBuh.exe" "" ""

# The system registry's 32-bit view: the remembered folders and the
# uninstall entry; and the list of installed programs.
remembered=$(wine reg query 'HKLM\Software\NorvaSoft\ZetBuh' /reg:32 | oem)
grep -qF "CommonPath    REG_SZ    $(win "$common")\\" <<<"$remembered" || fail "remembered: $remembered"
grep -qF "UserPath    REG_SZ    $(win "$user")\\" <<<"$remembered" || fail "remembered: $remembered"
entry=$(wine reg query 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\ZetBuh' /reg:32 | oem)
command="\"$(win "$user")\\Bin\\ZetBuh.exe\" /remove"
grep -qxF "    UninstallString    REG_SZ    $command" <<<"$entry" || fail "uninstall entry: $entry"
grep -qxF "    DisplayIcon    REG_SZ    $command" <<<"$entry" || fail "uninstall entry: $entry"
grep -qxF "    DisplayName    REG_SZ    $folder" <<<"$entry" || fail "uninstall entry: $entry"
installed=$(wine uninstaller --list | oem)
grep -qF "|||$folder" <<<"$installed" || fail "the product is not among the installed programs: $installed"

# The Windows tools on the package: its check passes; its package command
# finds no objcopy inside Wine and says so, writing nothing.
wine "$pack" check "$(win "$work/package")" >"$work/check.txt" 2>&1 || fail "setup-pack.exe check: $(cat "$work/check.txt")"
wine "$pack" extract "$(win "$work/package/_setup.dat")" "$(win "$work/source")" >/dev/null || fail "unpacking the package"
cp "$ini" "$work/package/_setup.txt" "$work/source/"
set +e
wine "$pack" package "$(win "$work/source")" "$(win "$work/made")" --setup "$(win "$work/package/setup.exe")" \
  >"$work/package.txt" 2>&1
code=$?
set -e
[ "$code" = 1 ] || fail "setup-pack.exe package without objcopy answered $code: $(cat "$work/package.txt")"
grep -q 'objcopy could not be run' "$work/package.txt" || fail "setup-pack.exe package said: $(cat "$work/package.txt")"
[ ! -e "$work/made" ] || fail "setup-pack.exe package left an output"
echo "setup -s: passed"
