#!/usr/bin/env bash
# Under a real window manager on a small screen (1400x900 at 1.5x scaling):
# the main window fits with its frame, and switching to the mini player and
# back, again and again, leaves both windows where they were.
source "$(dirname "$0")/e2e-lib.sh"

start_window_manager

switch_to() {
  xdotool windowfocus --sync "$1"
  xdotool key --clearmodifiers ctrl+m
}

read -r screen_width screen_height < <(xdotool getdisplaygeometry)
library=$(python3 "$QUAVERA_SOURCE/tools/demo-library/make_demo_library.py" "$E2E_TMP/demo")
start_quavera "$library"
main=$(wait_for_window "Quavera")
sleep 1
read -r x y width height < <(contents_place "$main")
read -r left right top bottom < <(frame_extents "$main")
((x - left >= 0 && y - top >= 0 && x + width + right <= screen_width &&
  y + height + bottom <= screen_height)) ||
  fail "the main window ($width x $height at $x,$y, frame $left $right $top $bottom)" \
    "does not fit the ${screen_width}x$screen_height screen"
screenshot main-window-small-screen

main_place=$(contents_place "$main")
mini_place=
for round in 1 2 3 4; do
  switch_to "$main"
  mini=$(wait_for_window " Quavera ")
  sleep 0.5
  if [[ -z $mini_place ]]; then
    mini_place=$(contents_place "$mini")
    screenshot mini-player-small-screen
  else
    [[ $(contents_place "$mini") == "$mini_place" ]] ||
      fail "round $round: the mini player came back at $(contents_place "$mini"), not $mini_place"
  fi
  switch_to "$mini"
  main=$(wait_for_window "Quavera")
  sleep 0.5
  [[ $(contents_place "$main") == "$main_place" ]] ||
    fail "round $round: the main window came back at $(contents_place "$main"), not $main_place"
done
screenshot main-window-after-switches

stop_quavera
echo "1 passed, 0 failed"
