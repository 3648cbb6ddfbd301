#!/usr/bin/env bash
# Under a real window manager, the maximize request of either window switches
# to the other one, and the main window comes back at its own size and place.
source "$(dirname "$0")/e2e-lib.sh"

start_window_manager

maximize() {
  wmctrl -i -r "$1" -b add,maximized_vert,maximized_horz
}

library=$(python3 "$QUAVERA_SOURCE/tools/demo-library/make_demo_library.py" "$E2E_TMP/demo")
start_quavera "$library"
main=$(wait_for_window "Quavera")
sleep 1
before=$(contents_place "$main")

maximize "$main"
mini=$(wait_for_window " Quavera ")
sleep 0.5
xdotool search --onlyvisible --name "^Quavera\$" >/dev/null && fail "the main window stayed open"
screenshot mini-player-after-zoom

maximize "$mini"
main=$(wait_for_window "Quavera")
sleep 1
xdotool search --onlyvisible --name "^ Quavera \$" >/dev/null && fail "the mini player stayed open"
after=$(contents_place "$main")
[[ $after == "$before" ]] || fail "the main window came back at $after, not $before"
screenshot main-window-after-zoom

stop_quavera
echo "1 passed, 0 failed"
