#!/usr/bin/env bash
# Time to the main window and to the songs shown, at 100k and 1M tracks, with the library read
# in the background (as the application starts) next to its peer in the same run: the same
# load with the window waiting for it. Goal: window within 0.3 s whatever the library size,
# songs shown at 1M within 5 s.
# usage: run_library_start_bench.sh BENCH GENERATOR DATA_DIR   (runs under xvfb-run without a display)
set -euo pipefail
bench=$1 generator=$2 data=$3
if [[ -z ${DISPLAY:-} && ${QT_QPA_PLATFORM:-} != offscreen ]]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" bash "${BASH_SOURCE[0]}" "$@"
fi
mkdir -p "$data"
runs=${QUAVERA_BENCH_RUNS:-3}
field() { sed -n "s/.*\b$1=\([0-9.]*\).*/\1/p" <<<"$2" | head -1; }
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR + 1) / 2)]}'; }

printf '%-9s %-11s %10s %10s %13s %8s %9s\n' tracks mode window_ms songs_ms longest_stall cpu_ms rss_mb
for n in 100000 1000000; do
  file=$data/library-$n.xml
  [[ -s $file ]] || nice "$generator" --tracks "$n" --playlists 200 "$file"
  for mode in background waiting; do
    windows=() songs=() stalls=() out=
    for _ in $(seq "$runs"); do
      out=$("$bench" "$mode" "$file")
      windows+=("$(field window_ms "$out")")
      songs+=("$(field songs_ms "$out")")
      stalls+=("$(field stall_ms "$out")")
    done
    stall=$(printf '%s\n' "${stalls[@]}" | median)
    [[ $mode == waiting ]] && stall="(frozen)"
    printf '%-9s %-11s %10s %10s %13s %8s %9s\n' "$n" "$mode" \
      "$(printf '%s\n' "${windows[@]}" | median)" "$(printf '%s\n' "${songs[@]}" | median)" \
      "$stall" "$(field cpu_ms "$out")" "$(field peak_rss_mb "$out")"
  done
done
echo "(median of $runs runs each; library file sizes: $(du -h "$data"/library-1*.xml | awk '{printf "%s %s  ", $2, $1}'))"
