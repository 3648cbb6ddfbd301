#!/usr/bin/env bash
# What a user makes lasts: a new playlist (Ctrl+N) given a typed name and a song
# removed from the Library are both there after quitting and starting again,
# and the library file is not written.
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
     "Playlist Items": [{"Track ID": i} for i in range(1, 5)]}]}
path = os.path.join(sys.argv[1], "Library.xml")
with open(path, "wb") as f:
    plistlib.dump(library, f)
print(path)
PY
)
before=$(sha256sum "$library")
logging=QT_LOGGING_RULES="quavera.library.debug=true"

start_quavera "$library" "$logging"
window=$(wait_for_window "Quavera")
expect_log 'shows 4 songs; playlists: Library' "the library did not load"
xdotool windowactivate --sync "$window"
sleep 0.5

# The new playlist is selected and its name edited in place; the source list
# keeps the keyboard after the name is typed.
xdotool key --clearmodifiers ctrl+n
sleep 0.5
xdotool type --delay 20 "Linux Mix"
xdotool key Return
sleep 0.5
# Up selects "Library" (Home would only move within the row). A click below the
# song table's rows gives it the keyboard and selects nothing; Down then selects
# its first row, Alpha by name.
xdotool key Up
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
xdotool mousemove --sync $((X + WIDTH * 3 / 5)) $((Y + HEIGHT * 3 / 4)) click 1
sleep 0.3
xdotool key Down
sleep 0.3
screenshot stored-changes-selected
xdotool key Delete
sleep 0.7
xdotool key Return # "OK", the default button
sleep 0.5
screenshot stored-changes-made
stop_quavera

# What Quavera will show, read from the store by the command line.
dump=$(quavera_env "$QUAVERA_BUILD/bin/quavera-library" dump "$library")
grep -q '"Linux Mix"' <<<"$dump" || fail "the store lacks the playlist: $dump"
grep -q '"Alpha"' <<<"$dump" && fail "the store still shows Alpha: $dump"

start_quavera "$library" "$logging"
wait_for_window "Quavera" >/dev/null
expect_log 'shows 3 songs; playlists: Library, Linux Mix' "the changes were not kept"
sleep 1
screenshot stored-changes-restarted
stop_quavera

[[ $(sha256sum "$library") == "$before" ]] || fail "the library file was changed"
echo "1 passed, 0 failed"
