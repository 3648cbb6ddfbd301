#!/usr/bin/env bash
# The main window shows its toolbar; Ctrl+M switches to the mini player and
# back; the textured background comes and goes from the View menu; the
# toolbar's context menu opens the customization palette.
source "$(dirname "$0")/e2e-lib.sh"

library=$(python3 "$QUAVERA_SOURCE/tools/demo-library/make_demo_library.py" "$E2E_TMP/demo")
start_quavera "$library"
main=$(wait_for_window "Quavera")
sleep 1
screenshot main-window-toolbar

xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers ctrl+m
mini=$(wait_for_window " Quavera ")
sleep 0.5
xdotool search --onlyvisible --name "^Quavera\$" >/dev/null && fail "the main window stayed open"
screenshot mini-player

xdotool windowfocus --sync "$mini"
xdotool key --clearmodifiers ctrl+m
main=$(wait_for_window "Quavera")
sleep 0.5
xdotool search --onlyvisible --name "^ Quavera \$" >/dev/null && fail "the mini player stayed open"

# View › Textured Background, through the menu as a user would.
xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers alt+v
sleep 0.3
xdotool key Down Down Down Return  # the first item is selected on opening
sleep 0.5
screenshot main-window-textured
xdotool key --clearmodifiers alt+v
sleep 0.3
xdotool key Down Down Down Return  # the first item is selected on opening
sleep 0.3

# Right-click on the toolbar (over its flexible space).
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --window "$main" $((WIDTH * 6 / 10)) 48 click 3
sleep 0.5
xdotool key Up Return  # the last entry: Customize Toolbar…
wait_for_window "Customize Toolbar" >/dev/null
sleep 0.5
screenshot toolbar-palette

stop_quavera
echo "1 passed, 0 failed"
