#!/usr/bin/env bash
# Starting a 10-minute TTA song next to a 10-minute FLAC song of the same signal,
# in one run (goal: TTA within 2x FLAC), by tta_start_bench.
# usage: run_tta_start_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sox -n -r 44100 -c 2 -b 16 "$work/song.wav" synth 600 sine 100-8000 sine 300-5000 vol 0.5
tta_encode=$(find "$build" -type f -name tta-encode -perm -u+x | head -n1)
"$tta_encode" "$work/song.wav" "$work/song.tta"
sox "$work/song.wav" "$work/song.flac"
tool=$(find "$build" -type f -name tta_start_bench -perm -u+x | head -n1)
decoders=$(dirname "$(dirname "$(find "$build" -path '*Decoders/Ardelio.bundle/Ardelio.so' | head -n1)")")
QUAVERA_TEMP_DIR="$work/private" "$tool" "$work/song.tta" "$work/song.flac" "$decoders" "${2:-5}"
