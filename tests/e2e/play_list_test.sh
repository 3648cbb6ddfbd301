#!/usr/bin/env bash
# Return on the first song of a three-song library plays the whole list into
# the file output, song after song, and the player stops after the last.
source "$(dirname "$0")/e2e-lib.sh"
source "$(dirname "$0")/play-lib.sh"

make_tone "$E2E_TMP/a.wav" 1.0 330
make_tone "$E2E_TMP/b.wav" 0.7 440
make_tone "$E2E_TMP/c.wav" 1.2 550
flac -s -f -o "$E2E_TMP/b.flac" "$E2E_TMP/b.wav"
sox "$E2E_TMP/c.wav" "$E2E_TMP/c.aiff"
# Shown sorted by name: Alpha, Bravo, Charlie.
library=$(make_library "$E2E_TMP" "Charlie=$E2E_TMP/c.aiff" "Alpha=$E2E_TMP/a.wav" \
  "Bravo=$E2E_TMP/b.flac")

heard=$E2E_TMP/heard.wav
start_quavera "$library" QUAVERA_AUDIO="file:$heard"
window=$(wait_for_window "Quavera")
press_return_on_first_song "$window"
wait_until_silent "$heard" 2.9
screenshot played-list
python3 "$(dirname "$0")/played_samples.py" "$heard" "$E2E_TMP/a.wav" "$E2E_TMP/b.wav" \
  "$E2E_TMP/c.wav" || fail "the file does not hold the three songs in order, and nothing more"
stop_quavera
echo "1 passed, 0 failed"
