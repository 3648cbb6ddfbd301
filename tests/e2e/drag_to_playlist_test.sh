#!/usr/bin/env bash
# A real drag with the mouse: three songs selected in the song table, pressed
# and moved sideways onto the row of the selected playlist in the source list,
# go first into that playlist.
source "$(dirname "$0")/e2e-lib.sh"

# Eight songs; "Five" names five of them (shown by name: Delta, Echo, Foxtrot,
# Golf, Hotel). The files need not exist to be dragged.
library=$(python3 - "$E2E_TMP" <<'PY'
import os, plistlib, sys
names = ["Hotel", "Alpha", "Golf", "Bravo", "Foxtrot", "Charlie", "Echo", "Delta"]
tracks = {str(i): {"Track ID": i, "Name": n, "Location": "file://localhost/Music/%s.mp3" % n}
          for i, n in enumerate(names, start=1)}
items = lambda ids: [{"Track ID": i} for i in ids]
library = {"Tracks": tracks, "Playlists": [
    {"Name": "Library", "Master": True, "Playlist Items": items(range(1, 9))},
    {"Name": "Five", "Playlist Items": items([1, 3, 5, 7, 8])}]}
path = os.path.join(sys.argv[1], "Library.xml")
with open(path, "wb") as f:
    plistlib.dump(library, f)
print(path)
PY
)

start_quavera "$library" QT_LOGGING_RULES="quavera.playlists.debug=true"
window=$(wait_for_window "Quavera")
eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
xdotool windowfocus --sync "$window"
sleep 0.5

# Below the rows of both tables: the source list on the left, the song table on
# the right. A click there gives a table the keyboard and selects nothing.
source_x=$((X + 100))
songs_x=$((X + WIDTH * 3 / 5))
below_rows_y=$((Y + HEIGHT * 3 / 4))

xdotool mousemove --sync "$source_x" "$below_rows_y" click 1
sleep 0.3
xdotool key Down # from "Library" to "Five"
sleep 0.3
xdotool mousemove --sync "$songs_x" "$below_rows_y" click 1
sleep 0.3
xdotool key Down shift+Down shift+Down # Delta, Echo, Foxtrot
sleep 0.3
screenshot drag-before

# The selected row, "Five", is the lowest one not drawn in the source list's
# background colour, up its right edge from the empty part below the rows.
import -window root "$E2E_TMP/probe.png"
five_bottom=$(convert "$E2E_TMP/probe.png" \
  -crop "1x$((below_rows_y - Y))+$((X + 190))+${Y}" +repage txt:- |
  grep -v '^#' | grep -vi '#E8ECF2' | tail -n1 | cut -d, -f2 | cut -d: -f1 || true)
[[ -n $five_bottom ]] || fail "the source list was not found on the screen"
five_y=$((Y + five_bottom - 9)) # rows are 20 pixels high

# A press on the table keeps its selection; the first moves are sideways.
xdotool mousemove --sync "$songs_x" "$below_rows_y" mousedown 1
sleep 0.2
for dx in 4 12 40 120; do
  xdotool mousemove --sync $((songs_x - dx)) "$below_rows_y"
  sleep 0.1
done
for x in $(seq $((songs_x - 160)) -40 "$source_x") "$source_x"; do
  xdotool mousemove "$x" "$below_rows_y"
  sleep 0.05
done
for y in $(seq "$below_rows_y" -40 "$five_y") "$five_y"; do
  xdotool mousemove "$source_x" "$y"
  sleep 0.05
done
sleep 0.3
xdotool mouseup 1
sleep 0.5
screenshot drag-after

expected='added 3 items to "Five", which now holds 8'
for _ in $(seq 1 50); do
  grep -qF "$expected" "$E2E_TMP/app.log" && break
  sleep 0.1
done
grep -qF "$expected" "$E2E_TMP/app.log" ||
  fail "the drop did not reach the playlist; log: $(cat "$E2E_TMP/app.log")"
stop_quavera
echo "1 passed, 0 failed"
