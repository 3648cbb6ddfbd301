#!/usr/bin/env bash
# The built application on a private session bus, driven as a desktop drives it:
# through MPRIS, and by the media keys while its window has the focus.
[[ -n ${QUAVERA_PRIVATE_BUS:-} ]] || exec env QUAVERA_PRIVATE_BUS=1 dbus-run-session -- bash "$0" "$@"
source "$(dirname "$0")/e2e-lib.sh"
source "$(dirname "$0")/play-lib.sh"

bus=(dbus-send --session --print-reply=literal --dest=org.mpris.MediaPlayer2.quavera
  /org/mpris/MediaPlayer2)
player=org.mpris.MediaPlayer2.Player
get() { "${bus[@]}" org.freedesktop.DBus.Properties.Get "string:$1" "string:$2"; }
status() { get $player PlaybackStatus | awk '{print $2}'; }
title() { get $player Metadata | sed -n 's/.*xesam:title *variant *\(.*[^ ]\) *)$/\1/p'; }
position() { get $player Position | awk '{print $3}'; }
art_url() { get $player Metadata | sed -n 's/.*mpris:artUrl *variant *\(.*[^ ]\) *)$/\1/p'; }
# pixel FILE X Y: the colour there as "R,G,B".
pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }
call() { "${bus[@]}" "$player.$1" "${@:2}" >/dev/null || fail "$1 failed"; }

# wait_for WHAT EXPECTED: polls the function WHAT until it prints EXPECTED.
wait_for() {
  local got
  for _ in $(seq 1 50); do
    got=$("$1" 2>/dev/null || true)
    [[ $got == "$2" ]] && return 0
    sleep 0.1
  done
  fail "$1 is '$got', not '$2'"
}

make_tone "$E2E_TMP/a.wav" 8.0 330
make_tone "$E2E_TMP/b.wav" 1.0 440
make_tone "$E2E_TMP/c.wav" 0.8 550
# The songs' folder image: red on the left, blue on the right.
convert -size 40x40 xc:red -fill blue -draw 'rectangle 20,0,39,39' "$E2E_TMP/cover.png"
library=$(make_library "$E2E_TMP" "Alpha=$E2E_TMP/a.wav" "Bravo=$E2E_TMP/b.wav" \
  "Charlie=$E2E_TMP/c.wav")
heard=$E2E_TMP/heard.wav

dbus-monitor --session "type='signal',path='/org/mpris/MediaPlayer2'" >"$E2E_TMP/signals.log" 2>&1 &
monitor=$!
start_quavera "$library" QUAVERA_AUDIO="file:$heard"
window=$(wait_for_window "Quavera")
for _ in $(seq 1 50); do
  get org.mpris.MediaPlayer2 Identity >/dev/null 2>&1 && break
  sleep 0.1
done
[[ $(get org.mpris.MediaPlayer2 Identity) == *"variant       Quavera"* ]] ||
  fail "Identity is not Quavera"
[[ $(get org.mpris.MediaPlayer2 DesktopEntry) == *quavera* ]] || fail "DesktopEntry is not quavera"
[[ $(status) == Stopped ]] || fail "a player that has played nothing is not Stopped"

call PlayPause
wait_for status Playing
wait_for title Alpha

before=$(position)
call Seek int64:3000000
after=$(position)
((after >= before + 2999000 && after < 8000000)) || fail "Seek moved Position from $before to $after"

"${bus[@]}" org.freedesktop.DBus.Properties.Set string:$player string:Volume variant:double:0.5 \
  >/dev/null || fail "setting Volume failed"
[[ $(get $player Volume) == *"double 0.5"* ]] || fail "Volume reads $(get $player Volume)"

call Next
wait_for title Bravo
screenshot mpris-playing
# Bravo and then Charlie play out at the volume set; the list ends there.
wait_until_silent "$heard" 1.8
wait_for status Stopped
python3 "$(dirname "$0")/heard_tail.py" "$heard" 0.5 "$E2E_TMP/b.wav" "$E2E_TMP/c.wav" ||
  fail "the last two songs were not written at half volume"

# The art of the last song played is the cached copy of its cover.
url=$(art_url)
[[ $url == file://"$E2E_TMP"/cache/quavera/* ]] || fail "artUrl '$url' names no file in the cover cache"
art=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(urllib.parse.urlparse(sys.argv[1]).path))' "$url")
[[ $(pixel "$art" 5 20) == 255,0,0 && $(pixel "$art" 34 20) == 0,0,255 ]] ||
  fail "the art at $art is not the song's cover: $(pixel "$art" 5 20) $(pixel "$art" 34 20)"

grep -q 'string "PlaybackStatus"' "$E2E_TMP/signals.log" || fail "no PropertiesChanged for the state"
grep -q 'member=Seeked' "$E2E_TMP/signals.log" || fail "no Seeked signal"

# Stop ends playback for good: no next song follows.
call PlayPause
wait_for status Playing
call Stop
wait_for status Stopped
sleep 1
size=$(stat -c %s "$heard")
sleep 1
[[ $(status) == Stopped && $(stat -c %s "$heard") == "$size" ]] || fail "playback went on after Stop"

# The media keys, with the main window focused.
xdotool windowfocus --sync "$window"
xdotool key XF86AudioPlay
wait_for status Playing
first=$(title)
xdotool key XF86AudioNext
for _ in $(seq 1 50); do
  [[ $(title) != "$first" ]] && break
  sleep 0.1
done
[[ $(title) != "$first" ]] || fail "the next key did not move on from $first"
xdotool key XF86AudioPlay
wait_for status Paused

# OpenUri plays the file it names.
make_tone "$E2E_TMP/delta one.wav" 5.0 660
call OpenUri "string:file://$E2E_TMP/delta%20one.wav"
wait_for title "delta one"
wait_for status Playing

"${bus[@]}" org.mpris.MediaPlayer2.Quit >/dev/null || fail "Quit failed"
for _ in $(seq 1 50); do
  kill -0 "$APP_PID" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$APP_PID" 2>/dev/null && fail "Quit did not end Quavera"
wait "$APP_PID" || fail "Quavera ended with an error after Quit"
APP_PID=
kill "$monitor" 2>/dev/null || true
echo "1 passed, 0 failed"
