#!/usr/bin/env bash
# Under a real window manager on a small screen (1400x900 at 1.5x scaling):
# the main window fits with its frame, and switching to the mini player and
# back, again and again, leaves both windows where they were.
source "$(dirname "$0")/e2e-lib.sh"

start_window_manager

# X Y WIDTH HEIGHT of the window's contents on the screen.
place_of() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $WIDTH $HEIGHT"
}
switch_to() {
  xdotool windowfocus --sync "$1"
  xdotool key --clearmodifiers ctrl+m
}

read -r screen_width screen_height < <(xdotool getdisplaygeometry)
library=$(python3 "$QUAVERA_SOURCE/tools/demo-library/make_demo_library.py" "$E2E_TMP/demo")
start_quavera "$library"
main=$(wait_for_window "Quavera")
sleep 1
read -r x y width height < <(place_of "$main")
# The frame's own top and left lie above and before the contents; its right
# and bottom edges are within a few pixels of them.
((x >= 0 && y >= 0 && x + width <= screen_width && y + height <= screen_height)) ||
  fail "the main window ($width x $height at $x,$y) does not fit the ${screen_width}x$screen_height screen"
screenshot main-window-small-screen

main_place=$(place_of "$main")
mini_place=
for round in 1 2 3 4; do
  switch_to "$main"
  mini=$(wait_for_window " Quavera ")
  sleep 0.5
  if [[ -z $mini_place ]]; then
    mini_place=$(place_of "$mini")
  else
    [[ $(place_of "$mini") == "$mini_place" ]] ||
      fail "round $round: the mini player came back at $(place_of "$mini"), not $mini_place"
  fi
  switch_to "$mini"
  main=$(wait_for_window "Quavera")
  sleep 0.5
  [[ $(place_of "$main") == "$main_place" ]] ||
    fail "round $round: the main window came back at $(place_of "$main"), not $main_place"
done

stop_quavera
echo "1 passed, 0 failed"
