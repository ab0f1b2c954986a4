# What the real-window tests share (source it): finding the program's
# windows and pressing keys in them.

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
