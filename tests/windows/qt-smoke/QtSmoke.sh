#!/usr/bin/env bash
# Smoke test of Qt for Windows: cross-builds a small static Qt Widgets
# program against the cached Qt (tools/windows/build-qt.sh, built first when
# missing) and runs it alone in an empty folder under Wine, in the X server
# this script is started in. It checks that the program imports system DLLs
# only, that each font family of the forms is drawn with the face the Wine
# prefix gives it, that a probe in another process reads the window through
# UI Automation, and that real clicks and Cyrillic typing reach it. The
# screenshots go to <build>/gallery/wine-qt-smoke/, the stripped size is
# printed.
#
#   xvfb-run -a -s "-screen 0 1024x768x24 -noreset" tests/windows/qt-smoke/QtSmoke.sh <build dir>
#
# (-noreset: otherwise the server starts afresh whenever its last client
# leaves, and Wine's next connection may find no display.) The program and
# probe are built in <build>/windows-qt-smoke/, the Wine prefix is
# <build>/wine-prefix/ (tools/windows/wine-prefix.sh).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=$(mkdir -p "${1:?build directory}" && cd "$1" && pwd)
shots=$build/gallery/wine-qt-smoke
smoke=$build/windows-qt-smoke
prefix=$build/wine-prefix
work=$(mktemp -d "${TMPDIR:-/tmp}/norva-qt-smoke-XXXXXX")
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -d "$prefix" ] && "$root/tools/windows/wine-prefix.sh" --stop "$prefix"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "qt smoke: $*" >&2; exit 1; }

[ -n "${DISPLAY:-}" ] || fail "no display; run me under xvfb-run"
qt=$("$root/tools/windows/build-qt.sh")

cmake -S "$here" -B "$smoke" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DNORVA_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-x86_64.cmake" \
  -DNORVA_WINDOWS_PREFIX="$qt" -DCMAKE_PREFIX_PATH="$qt" >"$work/configure.log" 2>&1 \
  || { cat "$work/configure.log" >&2; fail "configuring the Windows build failed"; }
cmake --build "$smoke" -j "${NORVA_JOBS:-4}" >"$work/build.log" 2>&1 \
  || { tail -n 60 "$work/build.log" >&2; fail "the Windows build failed"; }

"$root/tools/windows/wine-prefix.sh" "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all
system32=$prefix/drive_c/windows/system32

. "$here/../SystemImports.sh"
for exe in qt-smoke uia-probe; do
  system_imports_only "$smoke/bin/$exe.exe" "$system32" >"$work/$exe.imports" || fail "$exe.exe needs more than the system"
done
x86_64-w64-mingw32-strip -o "$work/stripped.exe" "$smoke/bin/qt-smoke.exe"
echo "qt smoke: qt-smoke.exe is $(stat -c %s "$work/stripped.exe") bytes stripped; imports: $(tr '\n' ' ' <"$work/qt-smoke.imports")"

# Russian beside US so that xdotool finds the Cyrillic letters in the keymap;
# Wine reads the layout when its program starts.
setxkbmap -layout us,ru
mkdir -p "$work/alone" "$shots"
rm -f "$shots"/*.png
cp "$work/stripped.exe" "$work/alone/qt-smoke.exe"
report=$work/report.tsv
# Wine passes no QT_* variable from the Unix environment: they are set inside.
(cd "$work/alone" && exec wine cmd /c "set QT_FORCE_STDERR_LOGGING=1&& qt-smoke.exe $(winepath -w "$report")") \
  >"$work/program.log" 2>&1 &
program_pid=$!

reported() { grep -c "^$1"$'\t' "$report" 2>/dev/null || true; }
for _ in $(seq 100); do
  [ "$(reported centre)" = 2 ] && break
  kill -0 "$program_pid" 2>/dev/null || { cat "$work/program.log" >&2; fail "the program ended before its window was shown"; }
  sleep 0.2
done
[ "$(reported centre)" = 2 ] || { cat "$work/program.log" >&2; fail "the window did not appear"; }
window=$(xdotool search --onlyvisible --name '^Проверка Qt$' | head -n 1) || true
[ -n "$window" ] || { cat "$work/program.log" >&2; fail "no X window titled Проверка Qt"; }
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
shot() {
  sleep 0.5
  scrot --overwrite --autoselect "$X,$Y,$WIDTH,$HEIGHT" "$shots/$1.png"
}

# The family Qt found for each family the forms ask for: Wine's own faces
# from windows/Fonts, the others under their Windows names through the
# prefix's replacements (without them Qt falls back to another face and
# names that one). "MS Shell Dlg 2" is no family but a substitute, and "MS
# Sans Serif" a bitmap face, which Qt's font database does not take: Qt
# draws both with its fallback, Arial.
expected_fonts=$'Tahoma\tTahoma
MS Shell Dlg 2\tArial
MS Sans Serif\tArial
Microsoft Sans Serif\tMicrosoft Sans Serif
Arial\tArial
Times New Roman\tTimes New Roman
Courier New\tCourier New
Verdana\tVerdana'
diff <(echo "$expected_fonts") <(sed -n 's/^font\t//p' "$report") >&2 \
  || fail "fonts drawn otherwise than expected (< expected, > drawn)"
shot window

# What a screen reader in another process reads: under Wine 8 the window
# alone, since navigating below it stops both processes (see UiaProbe.cpp).
timeout 60 wine "$smoke/bin/uia-probe.exe" --title 'Проверка Qt' --wait 10 --depth 0 >"$work/probe.tsv" 2>"$work/probe.log" \
  || { cat "$work/probe.log" >&2; fail "the UI Automation probe read nothing"; }
sed 's/^/qt smoke: probe: /' "$work/probe.tsv"
printf '0\tWindow\tПроверка Qt\n' | cmp -s - <(head -n 1 "$work/probe.tsv") \
  || fail "the probe did not read the window as a Window named Проверка Qt"

centre() { sed -n "s/^centre\t$1\t//p" "$report" | tr '\t' ' '; }
read -r edit_x edit_y <<<"$(centre edit)"
read -r button_x button_y <<<"$(centre button)"
xdotool mousemove --sync "$edit_x" "$edit_y" click 1
sleep 0.4
xdotool type --delay 120 'Иван Петров'
shot typed
xdotool mousemove --sync "$button_x" "$button_y" click 1
for _ in $(seq 50); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$program_pid" 2>/dev/null && fail "the button did not end the program"
wait "$program_pid" || fail "the program ended with exit code $?"
program_pid=
typed=$(sed -n 's/^typed\t//p' "$report")
[ "$typed" = 'Иван Петров' ] || fail "the line edit got '$typed' instead of 'Иван Петров'"
echo "qt smoke: passed"
