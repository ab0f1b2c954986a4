# What the real-window walks share, sourced by them: a machine of the walk's
# own (home, menus, desktop, machine store, registry runtime, journals) with the
# demonstration package beside the setup program, the wizard started on it,
# and the steps every walk takes.
#
# Before sourcing, set: build (the build folder), shots (the gallery folder
# for the walk's screenshots; it is emptied) and walk (its name in messages).
# Afterwards: work, common, user, setup_pid, window and its X, Y, WIDTH,
# HEIGHT; the wizard runs. On any way out, the setup and a product window
# the walk found (product) end, and the work folder goes.

work=$(mktemp -d "${TMPDIR:-/tmp}/norva-walk-XXXXXX")
setup_pid=
product=
leave() {
  [ -n "$setup_pid" ] && kill "$setup_pid" 2>/dev/null || true
  if [ -n "$product" ]; then
    product_pid=$(xdotool getwindowpid "$product" 2>/dev/null) && kill "$product_pid" 2>/dev/null || true
  fi
  # Whatever else the walk started from its folder (the remover, the product).
  pkill -f "$work/" 2>/dev/null || true
  rm -rf "$work"
}
trap leave EXIT
fail() { echo "$walk: $*" >&2; exit 1; }

[ -n "${DISPLAY:-}" ] || fail "no display; run me under xvfb-run"
rm -rf "$shots"
mkdir -p "$shots" "$work/package" "$work/home/Desktop" "$work/store" "$work/runtime"
cp "$build/demo/setup" "$build/demo/_setup.ini" "$build/demo/_setup.dat" "$build/demo/_setup.txt" "$work/package/"

export HOME=$work/home
unset XDG_DATA_HOME XDG_CONFIG_HOME QT_QPA_PLATFORM
export NORVA_MACHINE_STORE=$work/store NORVA_RUNTIME_DIR=$work/runtime NORVA_STATE_DIR=$work/state NORVA_SHM_PREFIX=norva-walk-$$-
common=$work/installed/common
user=$work/installed/user

"$work/package/setup" >"$work/setup.log" 2>&1 &
setup_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name "^Установка: Зет Бухгалтерия$" | head -n 1) ||
  fail "the wizard window did not appear"
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT

shot() {
  sleep 0.3
  scrot --overwrite --autoselect "$X,$Y,$WIDTH,$HEIGHT" "$shots/$1.png"
}
type_text() {  # types into the focused field; a delay per letter in ms
  # Letters missing from the keymap are mapped one at a time, and the
  # program must see each mapping before the next key comes: Cyrillic text
  # needs the longer delay.
  xdotool type --delay "${2:-20}" "$1"
  sleep 0.2
}

# The run's last step remembers the paths.
wait_for_the_run() {
  for _ in $(seq 1 150); do
    [ -f "$NORVA_MACHINE_STORE/software+norvasoft+zetbuh.key" ] && return 0
    kill -0 "$setup_pid" 2>/dev/null || fail "setup ended during the run: $(cat "$work/setup.log")"
    sleep 0.2
  done
  fail "the run did not finish"
}

# After "Готово": setup ends with exit code 0 and the product's window opens.
expect_the_product() {
  wait "$setup_pid" || fail "setup ended with exit code $?"
  setup_pid=
  product=$(timeout 20 xdotool search --sync --onlyvisible --name "^Зет Бухгалтерия 5.2$" | head -n 1) ||
    fail "the product did not start after Готово"
}
