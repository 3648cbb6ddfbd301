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

expect_list_played "$library" 2.9 played-list "$E2E_TMP/a.wav" "$E2E_TMP/b.wav" "$E2E_TMP/c.wav"
echo "1 passed, 0 failed"
