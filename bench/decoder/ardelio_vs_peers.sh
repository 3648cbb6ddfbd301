#!/usr/bin/env bash
# Times ardelio decoding a 5-minute 44.1 kHz 16-bit stereo TTA file, on all
# cores and on one, against flac -d (level 5) and wvunpack on the same audio,
# in one run, and prints the wall-time ratios. Every decoder's output is
# checked byte for byte.
# usage: ardelio_vs_peers.sh ARDELIO TTA_ENCODE [ROUNDS]
set -euo pipefail

ardelio=$1
tta_encode=$2
rounds=${3:-7}
for tool in sox espeak-ng flac wavpack wvunpack; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/ardelio-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Realistic content: speech, music-like tones and a little noise, mixed.
espeak-ng -s 150 -w speech1.wav "Quavera plays true audio files through its own decoder. \
The decoder turns each frame of adaptive Rice codes back into samples, one channel at a time, \
while the interface waits for the first sound." 2>/dev/null
sox speech1.wav -r 44100 -c 2 speech.wav pad 0 1 repeat 40 trim 0 300
sox -n -r 44100 -c 2 tones.wav synth 300 sine 110-880 sine 220 tremolo 3 40 vol 0.4
sox -n -r 44100 -c 2 chords.wav synth 0.5 pluck C3 pluck E3 pluck G3 repeat 599 trim 0 300 vol 0.5
sox -n -r 44100 -c 2 noise.wav synth 300 pinknoise vol 0.04
sox -m speech.wav tones.wav chords.wav noise.wav -b 16 mix.wav norm -1

"$tta_encode" mix.wav mix.tta
flac -s -5 -f mix.wav -o mix.flac
wavpack -q -y mix.wav -o mix.wv

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f\n", b - a }'; }
median() { sort -g | sed -n "$(((rounds + 1) / 2))p"; }

# Rounds interleave the decoders, so load from elsewhere on the
# machine falls on all of them alike; each figure is the median.
: >t-ardelio; : >t-serial; : >t-flac; : >t-wv
for ((i = 0; i < rounds; i++)); do
  t0=$(now); "$ardelio" mix.tta out-ardelio.wav >/dev/null 2>&1; t1=$(now)
  elapsed "$t0" "$t1" >>t-ardelio
  t0=$(now); "$ardelio" -j 1 mix.tta out-serial.wav >/dev/null 2>&1; t1=$(now)
  elapsed "$t0" "$t1" >>t-serial
  t0=$(now); flac -s -d -f mix.flac -o out-flac.wav >/dev/null 2>&1; t1=$(now)
  elapsed "$t0" "$t1" >>t-flac
  t0=$(now); wvunpack -q -y mix.wv -o out-wv.wav >/dev/null 2>&1; t1=$(now)
  elapsed "$t0" "$t1" >>t-wv
done
t_ardelio=$(median <t-ardelio)
t_serial=$(median <t-serial)
t_flac=$(median <t-flac)
t_wv=$(median <t-wv)

for out in out-ardelio.wav out-serial.wav out-flac.wav out-wv.wav; do
  cmp -s "$out" mix.wav || { echo "FAIL: $out differs from the source audio" >&2; exit 1; }
done

size() { stat -c %s "$1"; }
printf 'fixture: 5 min, 44.1 kHz, 16-bit stereo, %d bytes of PCM; cores: %d; median of %d runs\n' \
  "$(size mix.wav)" "$(nproc)" "$rounds"
printf '%-22s %10s %12s\n' decoder 'wall (s)' 'input bytes'
printf '%-22s %10.3f %12d\n' 'ardelio (TTA)' "$t_ardelio" "$(size mix.tta)"
printf '%-22s %10.3f %12d\n' 'ardelio -j 1' "$t_serial" "$(size mix.tta)"
printf '%-22s %10.3f %12d\n' 'flac -d (level 5)' "$t_flac" "$(size mix.flac)"
printf '%-22s %10.3f %12d\n' 'wvunpack' "$t_wv" "$(size mix.wv)"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
printf 'ratio ardelio / flac -d:   %s (goal <= 0.60)\n' "$(ratio "$t_ardelio" "$t_flac")"
printf 'ratio ardelio -j 1 / flac: %s\n' "$(ratio "$t_serial" "$t_flac")"
printf 'ratio ardelio / wvunpack:  %s\n' "$(ratio "$t_ardelio" "$t_wv")"
echo "outputs: byte-identical to the source WAV"
