#!/usr/bin/env bash
# A real drag with the mouse: two songs of the library, pressed and moved
# sideways onto the row of a playlist that is not selected, go at the end of
# that playlist; shown, the playlist plays in its own order. On the way, the
# screens a user sees: the source list with a folder and a smart playlist, the
# row marked under the drag, the context menus, the stars and the status line.
source "$(dirname "$0")/e2e-lib.sh"
source "$(dirname "$0")/play-lib.sh"

make_tone "$E2E_TMP/a.wav" 0.6 330
make_tone "$E2E_TMP/b.wav" 0.5 440
make_tone "$E2E_TMP/c.wav" 0.7 550
make_tone "$E2E_TMP/d.wav" 0.4 660

# "Trips" is a folder holding "Mix", which holds Charlie; "Recent" is smart.
library=$(python3 - "$E2E_TMP" <<'PY'
import os, plistlib, sys, datetime
out = sys.argv[1]
names = {"Alpha": "a", "Bravo": "b", "Charlie": "c", "Delta": "d"}
tracks = {}
for number, (name, tone) in enumerate(names.items(), start=1):
    tracks[str(number)] = {"Track ID": number, "Name": name, "Artist": "Tester",
                           "Genre": "Test", "Total Time": 600, "Size": 105840,
                           "Date Added": datetime.datetime(2009, 2, 13, 23, 31, 30),
                           "Location": "file://localhost" + os.path.join(out, tone + ".wav")}
items = lambda ids: [{"Track ID": i} for i in ids]
library = {"Tracks": tracks, "Playlists": [
    {"Name": "Library", "Master": True, "Visible": False, "All Items": True,
     "Playlist Persistent ID": "4C49425241525931", "Playlist Items": items([1, 2, 3, 4])},
    {"Name": "Trips", "Folder": True, "Playlist Persistent ID": "F1"},
    {"Name": "Mix", "Playlist Persistent ID": "P1", "Parent Persistent ID": "F1",
     "Playlist Items": items([3])},
    {"Name": "Recent", "Smart Info": b"\x01", "Playlist Items": items([4])},
    {"Name": "Hidden", "Visible": False, "Playlist Items": items([1])}]}
path = os.path.join(out, "Library.xml")
with open(path, "wb") as f:
    plistlib.dump(library, f)
print(path)
PY
)

heard=$E2E_TMP/heard.wav
start_quavera "$library" QUAVERA_AUDIO="file:$heard" QT_LOGGING_RULES="quavera.playlists.debug=true"
window=$(wait_for_window "Quavera")
eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
xdotool windowfocus --sync "$window"
sleep 0.5

# Below the rows of both tables: the source list on the left, the song table on
# the right. A click there gives a table the keyboard and selects nothing.
source_x=$((X + 100))
songs_x=$((X + WIDTH * 3 / 5))
below_rows_y=$((Y + HEIGHT * 3 / 4))
# The artwork pane sits under the source list: its empty part is higher up.
below_sources_y=$((Y + HEIGHT * 2 / 5))

xdotool mousemove --sync "$songs_x" "$below_rows_y" click 1
sleep 0.3
xdotool key Down shift+Down # Alpha, Bravo of the library, shown by name
sleep 0.3
screenshot drag-before

# The selected row, "Library", is the lowest one not drawn in the source list's
# background colour, up its right edge from the empty part below the rows;
# "Trips" and then "Mix" follow it.
import -window root "$E2E_TMP/probe.png"
library_bottom=$(convert "$E2E_TMP/probe.png" \
  -crop "1x$((below_sources_y - Y))+$((X + 190))+${Y}" +repage txt:- |
  grep -v '^#' | grep -vi '#E8ECF2' | tail -n1 | cut -d, -f2 | cut -d: -f1 || true)
[[ -n $library_bottom ]] || fail "the source list was not found on the screen"
mix_y=$((Y + library_bottom + 30)) # rows are 20 pixels high

# A press below the rows keeps the selection; the first moves are sideways.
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
for y in $(seq "$below_rows_y" -40 "$mix_y") "$mix_y"; do
  xdotool mousemove "$source_x" "$y"
  sleep 0.05
done
sleep 0.5
screenshot drag-over-playlist
xdotool mouseup 1
sleep 0.5

expected='added 2 items to "Mix", which now holds 3'
for _ in $(seq 1 50); do
  grep -qF "$expected" "$E2E_TMP/app.log" && break
  sleep 0.1
done
grep -qF "$expected" "$E2E_TMP/app.log" ||
  fail "the drop did not reach the playlist under the pointer; log: $(cat "$E2E_TMP/app.log")"

# Shown, "Mix" is Charlie, Alpha, Bravo; typing finds Charlie, Return plays from
# there to the end of the playlist.
xdotool mousemove --sync "$source_x" "$mix_y" click 1
sleep 0.5
xdotool mousemove --sync "$songs_x" "$below_rows_y" click 1
sleep 0.3
xdotool type --delay 50 ch
sleep 0.3
screenshot playlist-shown
xdotool key Return
wait_until_silent "$heard" 1.8
python3 "$(dirname "$0")/played_samples.py" "$heard" "$E2E_TMP/c.wav" "$E2E_TMP/a.wav" \
  "$E2E_TMP/b.wav" || fail "Mix did not play Charlie, Alpha, Bravo in its own order"

# The menus and the stars, for the eye.
xdotool mousemove --sync $((songs_x - 100)) $((Y + library_bottom - 40 + 60)) click 3
sleep 0.5
screenshot song-menu
xdotool key Escape
xdotool mousemove --sync "$source_x" "$mix_y" click 3
sleep 0.5
screenshot playlist-menu
xdotool key Escape
xdotool mousemove --sync "$songs_x" $((Y + library_bottom - 40 + 18)) click 3
sleep 0.5
screenshot header-menu
xdotool key Escape
stop_quavera
echo "1 passed, 0 failed"
