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

expect_list_played "$library" 2.4 played-tta "$E2E_TMP/tta.wav" "$E2E_TMP/bravo-decoded.wav"
echo "1 passed, 0 failed"
