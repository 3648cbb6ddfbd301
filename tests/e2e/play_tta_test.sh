#!/usr/bin/env bash
# Return on a TTA song plays it through the Ardelio plug-in sample for sample,
# then the MP3 after it follows.
source "$(dirname "$0")/e2e-lib.sh"
source "$(dirname "$0")/play-lib.sh"

make_tone "$E2E_TMP/tta.wav" 1.5 330
"$QUAVERA_BUILD/bin/tta-encode" "$E2E_TMP/tta.wav" "$E2E_TMP/alpha.tta"
make_tone "$E2E_TMP/mp3.wav" 1.0 660
lame --quiet -b 192 "$E2E_TMP/mp3.wav" "$E2E_TMP/bravo.mp3"
# The engine's reading of the MP3 is FFmpeg's, encoder delay and padding removed.
ffmpeg -v quiet -i "$E2E_TMP/bravo.mp3" -c:a pcm_f32le "$E2E_TMP/bravo-decoded.wav"
library=$(make_library "$E2E_TMP" "Bravo=$E2E_TMP/bravo.mp3" "Alpha=$E2E_TMP/alpha.tta")

heard=$E2E_TMP/heard.wav
start_quavera "$library" QUAVERA_AUDIO="file:$heard"
window=$(wait_for_window "Quavera")
press_return_on_first_song "$window"
wait_until_silent "$heard" 2.4
screenshot played-tta
python3 "$(dirname "$0")/played_samples.py" "$heard" "$E2E_TMP/tta.wav" \
  "$E2E_TMP/bravo-decoded.wav" ||
  fail "the file does not hold the TTA song's samples and then the MP3's"
stop_quavera
echo "1 passed, 0 failed"
