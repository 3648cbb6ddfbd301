#!/usr/bin/env bash
# Songs whose files are missing, met with the mouse and the keyboard: a double-click on one
# names it in the notice above the song table and starts nothing; Return on the song before it
# plays on past every missing song and stops at the end of the list; once no file of the list
# is left, Next makes one pass and says so in the notice.
source "$(dirname "$0")/e2e-lib.sh"
source "$(dirname "$0")/play-lib.sh"

make_tone "$E2E_TMP/a.wav" 0.6 330
make_tone "$E2E_TMP/c.wav" 0.5 550
# Shown sorted by name: Alpha, Bravo (missing), Charlie, Delta (missing).
library=$(make_library "$E2E_TMP" "Alpha=$E2E_TMP/a.wav" "Bravo=$E2E_TMP/gone/b.wav" \
  "Charlie=$E2E_TMP/c.wav" "Delta=$E2E_TMP/gone/d.wav")

# How many pixels of the screen show the notice's background.
notice_pixels() {
  import -window root "$E2E_TMP/notice.png"
  convert "$E2E_TMP/notice.png" -format %c histogram:info:- |
    awk 'tolower($0) ~ /#fbeec1/ {n += $1} END {print n + 0}'
}

# The output file's size, 0 while there is none.
heard_size() {
  stat -c %s "$heard" 2>/dev/null || echo 0
}

heard=$E2E_TMP/heard.wav
start_window_manager
start_quavera "$library" QUAVERA_AUDIO="file:$heard"
window=$(wait_for_window "Quavera")
eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
xdotool windowfocus --sync "$window"
sleep 0.5
(($(notice_pixels) == 0)) || fail "a notice is up before anything was played"

# Bravo's row: where the selection's colour moves when Down goes from Alpha to Bravo.
songs_x=$((X + WIDTH * 3 / 5))
xdotool mousemove --sync "$songs_x" $((Y + HEIGHT * 4 / 5)) click 1
sleep 0.3
xdotool key Down
sleep 0.3
import -window root "$E2E_TMP/alpha.png"
xdotool key Down
sleep 0.3
import -window root "$E2E_TMP/bravo.png"
column() { convert "$1" -crop "1x${HEIGHT}+${songs_x}+${Y}" +repage txt:- | grep -v '^#'; }
changed=$(paste -d'|' <(column "$E2E_TMP/alpha.png") <(column "$E2E_TMP/bravo.png") |
  awk -F'|' '{split($1, a, ":"); split($2, b, ":"); if (a[2] != b[2]) {split(a[1], p, ","); print p[2]}}')
[[ -n $changed ]] || fail "the selected row was not found on the screen"
top=$(head -n1 <<<"$changed")
bottom=$(tail -n1 <<<"$changed")
bravo_y=$((Y + top + (bottom - top) * 3 / 4))

xdotool mousemove --sync "$songs_x" "$bravo_y" click --repeat 2 --delay 80 1
sleep 1.5
kill -0 "$APP_PID" 2>/dev/null || fail "Quavera exited: $(cat "$E2E_TMP/app.log")"
screenshot missing-song-named
(($(heard_size) == 0)) || fail "a double-click on a missing song played something"
(($(notice_pixels) > 0)) || fail "no notice names the missing song"

# Alpha, then on past Bravo to Charlie, past Delta to the end.
xdotool key Up Return
wait_until_silent "$heard" 1.1
python3 "$(dirname "$0")/played_samples.py" "$heard" "$E2E_TMP/a.wav" "$E2E_TMP/c.wav" ||
  fail "playing on did not play Alpha then Charlie, and nothing more"
(($(notice_pixels) == 0)) || fail "the notice stayed up while songs played"

# No file of the list is left: Next goes once round it and says so.
played=$(heard_size)
rm "$E2E_TMP/a.wav" "$E2E_TMP/c.wav"
xdotool key Right
sleep 1.5
kill -0 "$APP_PID" 2>/dev/null || fail "Quavera exited: $(cat "$E2E_TMP/app.log")"
screenshot missing-list-named
(($(heard_size) == played)) || fail "something played with every file gone"
(($(notice_pixels) > 0)) || fail "no notice says that nothing of the list can be played"

stop_quavera
echo "1 passed, 0 failed"
