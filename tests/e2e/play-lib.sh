# Helpers for end-to-end tests that play songs into the file output. Source
# after e2e-lib.sh.

# make_tone PATH SECONDS HZ: a 16-bit stereo tone at 44.1 kHz.
make_tone() {
  sox -n -r 44100 -c 2 -b 16 "$1" synth "$2" sine "$3" vol 0.5
}

# make_library DIR NAME=PATH...: an iTunes library with these songs in its
# one playlist; prints the library's path.
make_library() {
  local dir=$1
  shift
  python3 - "$dir" "$@" <<'PY'
import os, plistlib, sys, urllib.parse
out, songs = sys.argv[1], sys.argv[2:]
tracks, items = {}, []
for number, song in enumerate(songs, start=1):
    name, path = song.split("=", 1)
    tracks[str(number)] = {"Track ID": number, "Name": name, "Artist": "Tester",
                           "Location": "file://localhost" + urllib.parse.quote(path)}
    items.append({"Track ID": number})
library = {"Tracks": tracks,
           "Playlists": [{"Name": "Library", "Master": True, "Visible": False, "All Items": True,
                          "Playlist Persistent ID": "4C49425241525931",
                          "Playlist Items": items}]}
path = os.path.join(out, "Library.xml")
with open(path, "wb") as f:
    plistlib.dump(library, f)
print(path)
PY
}

# A click on the empty part of the song table gives it the keyboard and leaves
# no row selected; Return then plays the first row.
press_return_on_first_song() {
  local window=$1 x y width height
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  x=$((X + WIDTH * 3 / 5))
  y=$((Y + HEIGHT * 4 / 5))
  xdotool windowfocus --sync "$window"
  xdotool mousemove --sync "$x" "$y" click 1
  sleep 0.3
  xdotool key Return
}

# wait_until_silent FILE SECONDS: waits for the output file to stop growing,
# at least SECONDS after the start (the length of the list) and 2 s more.
wait_until_silent() {
  local file=$1 minimum=$2 size=-1 still=0
  sleep "$minimum"
  for _ in $(seq 1 300); do
    local now
    now=$(stat -c %s "$file" 2>/dev/null || echo 0)
    if [[ $now -eq $size && $now -gt 0 ]]; then
      still=$((still + 1))
      ((still >= 20)) && return 0
    else
      still=0
      size=$now
    fi
    kill -0 "$APP_PID" 2>/dev/null || fail "Quavera exited: $(cat "$E2E_TMP/app.log")"
    sleep 0.1
  done
  fail "the output file never stopped growing"
}

# expect_list_played LIBRARY SECONDS SCREENSHOT EXPECTED.wav...: starts
# Quavera on LIBRARY with the file output, presses Return on the first song,
# waits for the list (SECONDS long) to play out and checks that the file holds
# exactly the EXPECTED songs' samples, one after another, and nothing more.
expect_list_played() {
  local library=$1 seconds=$2 shot=$3
  shift 3
  local heard=$E2E_TMP/heard.wav window
  start_quavera "$library" QUAVERA_AUDIO="file:$heard"
  window=$(wait_for_window "Quavera")
  press_return_on_first_song "$window"
  wait_until_silent "$heard" "$seconds"
  screenshot "$shot"
  python3 "$(dirname "${BASH_SOURCE[0]}")/played_samples.py" "$heard" "$@" ||
    fail "the file does not hold the expected songs in order, and nothing more"
  stop_quavera
}
