#!/usr/bin/env bash
# Under a real window manager, the main window's maximize button and a
# double-click on its title bar maximize it, as on every desktop; the mini
# player comes from View › Mini Player (Ctrl+M) and the toolbar's item, and its
# own button brings the main window back as it was.
source "$(dirname "$0")/e2e-lib.sh"

start_window_manager

is_maximized() {
  xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ
}

# Waits until the window's maximized state is the one asked for (yes or no).
wait_maximized() {
  local window=$1 wanted=$2
  for _ in $(seq 1 50); do
    if is_maximized "$window"; then [[ $wanted == yes ]] && return 0
    else [[ $wanted == no ]] && return 0; fi
    sleep 0.1
  done
  fail "window $window is not $([[ $wanted == yes ]] || echo "un")maximized"
}

mini_shown() {
  xdotool search --onlyvisible --name "^ Quavera \$" >/dev/null
}

# X and Y on the screen of a point of a window's title bar, DX from its frame's left edge
# (negative: from its right edge).
title_bar_point() {
  local window=$1 dx=$2 x y w h left right top bottom
  read -r x y w h <<<"$(contents_place "$window")"
  read -r left right top bottom <<<"$(frame_extents "$window")"
  local frame_left=$((x - left)) frame_width=$((w + left + right))
  if ((dx < 0)); then
    echo $((frame_left + frame_width + dx)) $((y - top / 2))
  else
    echo $((frame_left + dx)) $((y - top / 2))
  fi
}

library=$(python3 "$QUAVERA_SOURCE/tools/demo-library/make_demo_library.py" "$E2E_TMP/demo")
start_quavera "$library"
main=$(wait_for_window "Quavera")
sleep 1
before=$(contents_place "$main")

# A double-click on the title bar maximizes, and another gives the size back.
read -r x y <<<"$(title_bar_point "$main" 200)"
xdotool mousemove --sync "$x" "$y" click --repeat 2 --delay 80 1
wait_maximized "$main" yes
sleep 0.5
mini_shown && fail "a double-click on the title bar opened the mini player"
screenshot main-window-maximized
read -r _ _ w h <<<"$(contents_place "$main")"
read -r _ _ bw bh <<<"$before"
((w > bw && h > bh)) || fail "the maximized window is ${w}x$h, not larger than ${bw}x$bh"
read -r x y <<<"$(title_bar_point "$main" 200)"
xdotool mousemove --sync "$x" "$y" click --repeat 2 --delay 80 1
wait_maximized "$main" no
sleep 0.5
[[ $(contents_place "$main") == "$before" ]] || fail "the main window came back at $(contents_place "$main"), not $before"

# The title bar's maximize button: openbox puts it left of the close button.
read -r _ _ _ top <<<"$(frame_extents "$main" | awk '{print $1, $2, $3, $3}')"
read -r x y <<<"$(title_bar_point "$main" $((-top - top / 2 - 2)))"
xdotool mousemove --sync "$x" "$y" click 1
wait_maximized "$main" yes
sleep 0.5
mini_shown && fail "the maximize button opened the mini player"

# Ctrl+M switches to the mini player; its own button brings the main window back, still
# maximized.
xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers ctrl+m
mini=$(wait_for_window " Quavera ")
sleep 0.5
xdotool search --onlyvisible --name "^Quavera\$" >/dev/null && fail "the main window stayed open"
screenshot mini-player-from-ctrl-m
read -r x y w h <<<"$(contents_place "$mini")"
xdotool mousemove --sync $((x + w - 16)) $((y + h / 2)) click 1
main=$(wait_for_window "Quavera")
sleep 0.5
mini_shown && fail "the mini player's button left the mini player open"
wait_maximized "$main" yes

# Unmaximized again, the toolbar's last item switches to the mini player.
read -r x y <<<"$(title_bar_point "$main" 200)"
xdotool mousemove --sync "$x" "$y" click --repeat 2 --delay 80 1
wait_maximized "$main" no
sleep 0.5
read -r x y w h <<<"$(contents_place "$main")"
xdotool mousemove --sync $((x + w - 22)) $((y + 48)) click 1
wait_for_window " Quavera " >/dev/null
sleep 0.5
xdotool search --onlyvisible --name "^Quavera\$" >/dev/null && fail "the main window stayed open"

stop_quavera
echo "1 passed, 0 failed"
