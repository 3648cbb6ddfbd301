#!/usr/bin/env bash
# Removing is as local as it looks: Delete with a playlist shown takes the song out of that
# playlist only, without asking, and the library keeps it; Delete in the source list asks and
# deletes the playlist, not its songs. Both last after quitting and starting again, and the
# library file is not written.
source "$(dirname "$0")/e2e-lib.sh"

start_window_manager

library=$(python3 - "$E2E_TMP" <<'PY'
import os, plistlib, sys
names = ["Delta", "Alpha", "Charlie", "Bravo"]
tracks = {str(i): {"Track ID": i, "Name": n, "Location": "file://localhost/Music/%s.mp3" % n}
          for i, n in enumerate(names, start=1)}
library = {"Tracks": tracks, "Playlists": [
    {"Name": "Library", "Master": True, "Visible": False, "All Items": True,
     "Playlist Persistent ID": "4C49425241525931",
     "Playlist Items": [{"Track ID": i} for i in range(1, 5)]},
    {"Name": "Chill", "Playlist Persistent ID": "00000000000000C1",
     "Playlist Items": [{"Track ID": 2}, {"Track ID": 4}]}]}
path = os.path.join(sys.argv[1], "Library.xml")
with open(path, "wb") as f:
    plistlib.dump(library, f)
print(path)
PY
)
before=$(sha256sum "$library")
logging=QT_LOGGING_RULES="quavera.library.debug=true"

# "NAME:ID,ID;..." for each playlist the store shows, then the number of songs.
stored() {
  quavera_env "$QUAVERA_BUILD/bin/quavera-library" dump "$library" | python3 -c '
import json, sys
d = json.load(sys.stdin)
print(";".join("%s:%s" % (p["pname"], ",".join(str(e) for e in p["entries"]))
               for p in d["playlists"]), len(d["songs"]))'
}

# Only the main window is up: no question was asked.
windows_up() {
  xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | wc -l
}

start_quavera "$library" "$logging"
window=$(wait_for_window "Quavera")
expect_log 'shows 4 songs; playlists: Library, Chill' "the library did not load"
xdotool windowactivate --sync "$window"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"

# The source list's empty part takes the keyboard; Down shows Chill. Tab goes to the search
# field, Tab again to the song table, whose first row (Alpha) the focus makes current: Down
# selects the second, Bravo.
xdotool mousemove --sync $((X + 40)) $((Y + HEIGHT * 3 / 4)) click 1
sleep 0.3
xdotool key Down
sleep 0.5
xdotool key Tab Tab
sleep 0.3
xdotool key Down
sleep 0.3
shown=$(windows_up)
xdotool key Delete
sleep 1
screenshot remove-from-playlist
(($(windows_up) == shown)) || fail "removing a song from a playlist asked something"
kill -0 "$APP_PID" 2>/dev/null || fail "Quavera exited: $(cat "$E2E_TMP/app.log")"
stop_quavera
[[ $(stored) == "Library:1,2,3,4;Chill:2 4" ]] ||
  fail "Delete in Chill did not take Bravo out of Chill alone: $(stored)"

# After a restart Chill still lacks Bravo; Delete in the source list asks, Return confirms.
start_quavera "$library" "$logging"
window=$(wait_for_window "Quavera")
expect_log 'shows 4 songs; playlists: Library, Chill' "the changes were not kept"
xdotool windowactivate --sync "$window"
sleep 0.5
xdotool mousemove --sync $((X + 40)) $((Y + HEIGHT * 3 / 4)) click 1
sleep 0.3
xdotool key Down
sleep 0.5
shown=$(windows_up)
xdotool key Delete
sleep 0.7
(($(windows_up) > shown)) || fail "deleting a playlist did not ask"
xdotool key Return # "OK", the default button
sleep 0.7
screenshot remove-playlist
stop_quavera
[[ $(stored) == "Library:1,2,3,4 4" ]] || fail "the playlist was not deleted alone: $(stored)"

[[ $(sha256sum "$library") == "$before" ]] || fail "the library file was changed"
echo "1 passed, 0 failed"
