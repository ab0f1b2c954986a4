# What the real-window tests share (source it): finding the program's
# windows, pressing keys in them, clicking and typing in the wizard, whose
# client area lies at X, Y, and its walk from Welcome to Ready (the walker
# defines shot NAME, which pictures the wizard).

# A visible window with the title whose width passes the test ("= 493": the
# wizard; "!= 493": a box; the wait form, 250 wide, is never meant), or
# nothing after the tries (a tenth of a second each; 100 by default).
# Windows may vanish while they are looked at.
window_titled() {  # title test [tries]
  for _ in $(seq 1 "${3:-100}"); do
    for window in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
      width=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null | sed -n 's/^WIDTH=//p')
      [ -n "$width" ] && [ "$width" != 250 ] && [ "$width" "$2" 493 ] && { echo "$window"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

press() {  # window key
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key "$2"
}

# Positions inside the wizard's client area, as the form lays itself out.
forward=(353 333)
finish=(441 333)
# "mousemove --sync" to where the pointer already is waits for a move that
# never comes (about 15 s), so a second click on one spot does not move.
pointer=
click() {  # x y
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
  # Letters missing from the keymap are mapped one at a time, and the
  # program must see each mapping before the next key comes: Cyrillic text
  # needs the long delay.
  xdotool type --delay 120 "$3"
  sleep 0.3
}

# Welcome to Ready with the two paths and the user name typed (an empty
# common path is left as it is), a picture of each page; a walker's
# on_paths_page, if defined, runs on the Paths page before the typing.
walk_to_ready() {  # common user
  shot 0-welcome
  click "${forward[@]}"
  shot 1-readme
  click "${forward[@]}"
  shot 2-type
  click "${forward[@]}"
  shot 3-paths
  if declare -F on_paths_page >/dev/null; then on_paths_page; fi
  [ -z "$1" ] || type_into 204 92 "$1"
  type_into 204 222 "$2"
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
}
