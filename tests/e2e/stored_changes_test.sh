#!/usr/bin/env bash
# What a user makes lasts: a new playlist (Ctrl+N) given a typed name and a song
# removed from the Library are both there after quitting and starting again,
# and the library file is not written.
source "$(dirname "$0")/e2e-lib.sh"

library=$(python3 - "$E2E_TMP" <<'PY'
import os, plistlib, sys
names = ["Delta", "Alpha", "Charlie", "Bravo"]
tracks = {str(i): {"Track ID": i, "Name": n, "Location": "file://localhost/Music/%s.mp3" % n}
          for i, n in enumerate(names, start=1)}
library = {"Tracks": tracks, "Playlists": [
    {"Name": "Library", "Master": True, "Playlist Items": [{"Track ID": i} for i in range(1, 5)]}]}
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
xdotool windowfocus --sync "$window"
sleep 0.5

xdotool key --clearmodifiers ctrl+n
sleep 0.5
xdotool type --delay 20 "Linux Mix"
xdotool key Return
sleep 0.5

# Back to "Library", then its first song (Alpha, by name) removed.
eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
xdotool mousemove --sync $((X + 100)) $((Y + HEIGHT * 3 / 4)) click 1
sleep 0.3
xdotool key Home
sleep 0.3
xdotool mousemove --sync $((X + WIDTH * 3 / 5)) $((Y + HEIGHT * 3 / 4)) click 1
sleep 0.3
xdotool key Down Delete
sleep 0.5
xdotool key Return # "OK" in the confirmation
sleep 0.5
screenshot stored-changes-made
stop_quavera

start_quavera "$library" "$logging"
window=$(wait_for_window "Quavera")
sleep 1
screenshot stored-changes-restarted
expected='shows 3 songs; playlists: Library, Linux Mix'
for _ in $(seq 1 50); do
  grep -qF "$expected" "$E2E_TMP/app.log" && break
  sleep 0.1
done
grep -qF "$expected" "$E2E_TMP/app.log" ||
  fail "the changes were not kept: $(grep -F 'shows' "$E2E_TMP/app.log" || cat "$E2E_TMP/app.log")"
stop_quavera

[[ $(sha256sum "$library") == "$before" ]] || fail "the library file was changed"
echo "1 passed, 0 failed"
