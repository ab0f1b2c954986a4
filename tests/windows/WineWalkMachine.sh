# What the real-window walks of setup.exe under Wine share, sourced by them:
# a Wine prefix of the walk's own (its registry is the machine store, its
# shell folders the menus and the desktop), a Russian locale (code page
# 1251, as on the product's desktops), the demonstration package copied
# beside its setup.exe, and the steps every walk takes. Run the walk in an X
# server started with -noreset (xvfb-run -a -s "-screen 0 1024x768x24
# -noreset"), since Wine reconnects to it.
#
# Before sourcing, set: build (the Windows build folder), shots (the gallery
# folder for the walk's screenshots; it is emptied) and walk (its name in
# messages); NORVA_WALK_PREFIX may name the prefix (default
# <build>/wine-walk-prefix), which the walk makes anew. Afterwards: WINEPREFIX, work, package (the package folder),
# drive (the prefix's C:), and the functions below. On any way out, what
# the walk started ends, the prefix's wineserver stops and the work folder
# goes.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/tests/x11/Windows.sh"
. "$root/tests/windows/WineRun.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/norva-wine-walk-XXXXXX")
export WINEPREFIX=${NORVA_WALK_PREFIX:-$build/wine-walk-prefix} WINEDEBUG=-all
setup_pid=
leave() {
  [ -n "$setup_pid" ] && kill "$setup_pid" 2>/dev/null || true
  "$root/tools/windows/wine-prefix.sh" --stop "$WINEPREFIX" || true
  rm -rf "$work"
}
trap leave EXIT
fail() { echo "$walk: $*" >&2; exit 1; }

[ -n "${DISPLAY:-}" ] || fail "no display; run me under xvfb-run"
rm -rf "$shots"
mkdir -p "$shots" "$work/locale"
localedef -i ru_RU -f UTF-8 "$work/locale/ru_RU.UTF-8" 2>/dev/null \
  || fail "no Russian locale could be made (Debian package locales)"
export LOCPATH=$work/locale
{ export LC_ALL=ru_RU.UTF-8; } 2>/dev/null
# Console programs of that locale write to a pipe in its OEM code page.
oem() { iconv -f CP866 -t UTF-8 | tr -d '\r'; }

# Each walk starts from a machine where nothing was installed.
rm -rf "$WINEPREFIX"
"$root/tools/windows/wine-prefix.sh" "$WINEPREFIX" || fail "the Wine prefix could not be made"
drive=$WINEPREFIX/drive_c
# Russian beside US, so that xdotool finds the Cyrillic letters in the
# keymap; Wine reads the layout when its program starts.
setxkbmap -layout us,ru
package=$work/package
mkdir -p "$package"
cp "$build/demo/setup.exe" "$build/demo/_setup.ini" "$build/demo/_setup.dat" "$build/demo/_setup.txt" "$package/"

start_setup() {  # log file
  (cd "$package" && exec wine setup.exe) >"$1" 2>&1 &
  setup_pid=$!
}
wizard_title="^Установка: Зет Бухгалтерия$"
find_wizard() {
  window=$(window_titled "$wizard_title" "=" 300) || fail "the wizard window did not appear"
  eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
}

shot() {  # name [window]: the wizard's client area, or the window given
  sleep 0.4
  if [ -n "${2:-}" ]; then
    local X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$2")"
    scrot --overwrite --autoselect "$X,$Y,$WIDTH,$HEIGHT" "$shots/$1.png"
  else
    scrot --overwrite --autoselect "$X,$Y,$WIDTH,$HEIGHT" "$shots/$1.png"
  fi
}

# A key pressed in a box: Wine gives a window the keyboard on a click (no
# window manager hands it over), so the box's text is clicked first.
press_in() {  # window key
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 16)) click 1
  pointer=
  sleep 0.3
  xdotool key "$2"
  sleep 0.3
}

# Waits until the window has closed (or is hidden); false after 5 s.
gone_window() {  # window: waits until it has closed
  for _ in $(seq 1 50); do
    xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
    xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  return 1
}

# A value of the machine store's 32-bit view, or nothing.
machine_value() {  # key value
  wine reg query "$1" /v "$2" /reg:32 2>/dev/null | oem | sed -n "s/^    $2    REG_SZ    //p"
}
