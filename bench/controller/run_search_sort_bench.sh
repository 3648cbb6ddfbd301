#!/usr/bin/env bash
# A search keystroke and a sort click as the user feels them, from the event to the painted song
# table, next to the bare search and sort of the same library in the same run, at 100k tracks.
# Goal: the felt figures within twice the bare ones; a keystroke at most 16 ms of the interface
# thread, a sort at most 30 ms.
# usage: run_search_sort_bench.sh BENCH GENERATOR DATA_DIR   (runs under xvfb-run without a display)
set -euo pipefail
bench=$1 generator=$2 data=$3
if [[ -z ${DISPLAY:-} && ${QT_QPA_PLATFORM:-} != offscreen ]]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" bash "${BASH_SOURCE[0]}" "$@"
fi
mkdir -p "$data"
n=${QUAVERA_BENCH_TRACKS:-100000}
file=$data/library-$n.xml
[[ -s $file ]] || nice "$generator" --tracks "$n" --playlists 200 "$file"
"$bench" "$file"
