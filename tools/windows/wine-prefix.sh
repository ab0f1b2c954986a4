#!/usr/bin/env bash
# A quiet 64-bit Wine prefix for the Windows tests, with the fonts the forms
# ask for, and its persistent wineserver.
#
#   tools/windows/wine-prefix.sh DIR          make DIR (or check it), start its server afresh
#   tools/windows/wine-prefix.sh --stop DIR   end DIR's server and every program in it
#
# Then run programs with the same environment as this script sets:
#   WINEPREFIX=DIR WINEDEBUG=-all wine prog.exe ...
# (WINEDEBUG=-all also silences Debian's wrapper, which asks for wine32).
#
# The user's shell folders (Desktop, Documents ...) are folders of the
# prefix, not Wine's links to the Linux home, so a program's shortcuts stay
# inside DIR.
#
# DIR is made once (wineboot) and reused; a DIR that is neither empty nor an
# unfinished prefix of this script is refused, never removed. Calls for one
# DIR wait for each other (a lock on DIR.lock beside it). The prefix
# reports Windows 10 (Qt 6 needs it) and shows no dialogs: no Mono or Gecko
# installer, no crash dialog, no menu entries made from shortcut files on the
# Linux desktop. Fonts: Tahoma and Tahoma Bold, Wine's own faces from
# Debian's fonts-wine, in windows/Fonts (Wine draws "MS Shell Dlg" as Tahoma
# only when Tahoma is there, a serif face otherwise); the other families of
# the forms (ui/Fonts.cpp) replaced by installed fonts with Cyrillic, as the
# kit maps them on Linux: Arial, Arial Cyr, Helvetica, Microsoft Sans Serif →
# Liberation Sans; Times New Roman (Cyr) → Liberation Serif; Courier New
# (Cyr) → Liberation Mono (the Liberation faces are metric twins of the
# Windows ones); Verdana → DejaVu Sans. MS Sans Serif stays Wine's bitmap
# face, as it is a bitmap face on Windows.
#
# Call it in the environment the programs will run in, with their DISPLAY (or
# none): a server still running for DIR is ended first, with any program of
# DIR, because Wine's desktop process keeps the display it was started with
# (a desktop from a call without one, or from an X server that has gone,
# lets no window be made). The new server stays up NORVA_WINESERVER_LINGER
# seconds (default 300) after the last Wine program ends, so each later start
# costs about 0.2 s instead of 4 s, and it never outlives a killed test by
# long. Call --stop when done.
# Exit code 0 with the prefix ready and its server running, else 1.
set -euo pipefail

stop=
if [ "${1:-}" = --stop ]; then stop=1; shift; fi
if [ $# -ne 1 ]; then
  echo "usage: $0 [--stop] DIR" >&2
  exit 1
fi
mkdir -p "$1"
dir=$(cd "$1" && pwd)
export WINEPREFIX="$dir" WINEDEBUG=-all WINEARCH=win64
# Tests started side by side may make or stop the same prefix. Wine's
# processes must not inherit the lock: the server would hold it for good.
exec 9>"$dir.lock"
flock 9
stop_server() {
  wineserver -k 9>&- 2>/dev/null || true
  wineserver -w 9>&- 2>/dev/null || true
}

ready="$dir/.norva-prefix-ready"
unfinished="$dir/.norva-prefix-unfinished"
# (A server asked about a folder that is no prefix yet leaves files there.)
if [ -f "$ready" ] || [ -f "$unfinished" ]; then stop_server; fi
[ -n "$stop" ] && exit 0

wine_fonts=(/usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf)
for f in "${wine_fonts[@]}"; do
  [ -f "$f" ] || { echo "wine-prefix: $f is missing (Debian package fonts-wine)" >&2; exit 1; }
done
command -v wine >/dev/null || { echo "wine-prefix: wine is not installed" >&2; exit 1; }

if [ ! -f "$ready" ]; then
  if [ -n "$(ls -A "$dir")" ] && [ ! -f "$unfinished" ]; then
    echo "wine-prefix: $dir holds other files; give an empty or new folder" >&2
    exit 1
  fi
  find "$dir" -mindepth 1 -delete
  touch "$unfinished"
  # Mono and Gecko would each ask to be downloaded.
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >/dev/null 2>&1 9>&- \
    || { echo "wine-prefix: wineboot failed in $dir" >&2; exit 1; }
  stop_server   # its desktop may have come up before the settings below
fi

# Wine links the user's Desktop, Documents and the like to the Linux home;
# folders of the prefix's own stand there instead, so that no shortcut or
# file a Windows program makes lands outside the prefix. Done on every call,
# since Wine links them again when it updates a prefix.
for link in "$dir"/drive_c/users/*/*; do
  if [ -L "$link" ]; then
    rm -f "$link"
    mkdir -p "$link"
  fi
done

fonts="$dir/drive_c/windows/Fonts"
mkdir -p "$fonts"
cp -f "${wine_fonts[@]}" "$fonts/"

reg="$dir/norva-settings.reg"
cat >"$reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine]
"Version"="win10"

[HKEY_CURRENT_USER\Software\Wine\DllOverrides]
"mscoree"=""
"mshtml"=""
"winemenubuilder.exe"=""

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Arial"="Liberation Sans"
"Arial Cyr"="Liberation Sans"
"Helvetica"="Liberation Sans"
"Times New Roman"="Liberation Serif"
"Times New Roman Cyr"="Liberation Serif"
"Courier New"="Liberation Mono"
"Courier New Cyr"="Liberation Mono"
"Verdana"="DejaVu Sans"
"Microsoft Sans Serif"="Liberation Sans"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"MS Shell Dlg"="Tahoma"
"MS Shell Dlg 2"="Tahoma"
REG
wineserver -p"${NORVA_WINESERVER_LINGER:-300}" 9>&- 2>/dev/null || true
wine regedit /S "$(winepath -w "$reg" 2>/dev/null 9>&-)" >/dev/null 2>&1 9>&- \
  || { echo "wine-prefix: the settings did not go into $dir's registry" >&2; exit 1; }
rm -f "$unfinished"
touch "$ready"
