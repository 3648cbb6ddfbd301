#!/usr/bin/env bash
# Library load, show, search and sort figures, with Python's plistlib and libplist measured in
# the same run on the same generated files, then the user's store: the load with 10,000 stored
# changes next to the load of the file alone, and the time of one stored change.
# Usage: run_library_bench.sh BENCH GENERATOR STORE_BENCH DATA_DIR
set -euo pipefail
bench=$1 generator=$2 store_bench=$3 data=$4
mkdir -p "$data"
for n in 100000 200000; do
  [[ -s $data/library-$n.xml ]] || nice "$generator" --tracks "$n" --playlists 200 "$data/library-$n.xml"
done
file=$data/library-100000.xml
echo "library file: $(du -m "$file" | cut -f1) MB, 100000 tracks, 200 playlists"

# Each loader in its own process; /usr/bin/time gives the peak resident size of the whole run.
measure() { /usr/bin/time -f "peak_rss_kb=%M" "$@" 2>&1; }

quavera=$(measure "$bench" load "$file")
libplist=$(measure "$bench" libplist "$file")
python=$(measure python3 - "$file" <<'PY'
import plistlib, sys, time
best = 1e300
for _ in range(2):
    with open(sys.argv[1], "rb") as f:
        start = time.process_time()
        root = plistlib.load(f)
        best = min(best, (time.process_time() - start) * 1000)
        del root
print(f"load_ms={best:.1f}")
PY
)
field() { sed -n "s/.*\b$1=\([0-9.]*\).*/\1/p" <<<"$2" | head -1; }
q_ms=$(field load_ms "$quavera"); q_kb=$(field peak_rss_kb "$quavera")
l_ms=$(field load_ms "$libplist"); l_kb=$(field peak_rss_kb "$libplist")
p_ms=$(field load_ms "$python"); p_kb=$(field peak_rss_kb "$python")
printf '\n%-28s %10s %14s %10s\n' "load of the 100k file" "CPU ms" "peak RSS MB" "ratio"
printf '%-28s %10s %14d %10s\n' "Quavera (parse + records)" "$q_ms" $((q_kb / 1024)) "1.0"
printf '%-28s %10s %14d %9.1fx\n' "libplist plist_from_xml" "$l_ms" $((l_kb / 1024)) "$(awk -v a="$l_ms" -v b="$q_ms" 'BEGIN{print a/b}')"
printf '%-28s %10s %14d %9.1fx\n' "Python plistlib.load" "$p_ms" $((p_kb / 1024)) "$(awk -v a="$p_ms" -v b="$q_ms" 'BEGIN{print a/b}')"

# Each size against the one half its size, measured in the same run: linear work doubles.
# The sizes take turns for three rounds and each figure is the median of its rounds, so that
# a change in the machine's load between two runs does not pass for a change of ratio.
declare -A ops
for round in 1 2 3; do
  for n in 100000 200000; do
    ops[$n]+="$("$bench" ops "$data/library-$n.xml")"$'\n'
  done
done
medianOf() { sed -n "s/.*\b$1=\([0-9.]*\).*/\1/p" <<<"$2" | sort -g | sed -n 2p; }
echo
printf '%-30s %12s %12s %12s\n' "CPU ms, median of 3 runs of 7" "100k songs" "200k songs" "200k/100k"
row() {
  local a b
  a=$(medianOf "$2" "${ops[100000]}") b=$(medianOf "$2" "${ops[200000]}")
  printf '%-30s %12s %12s %11.2fx\n' "$1" "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN{print b/a}')"
}
row "showList (first, collates)" show_first_ms
row "showList" show_ms
row "walk (one read per song)" walk_ms
row "search \"ove\"" search_ms
row "search \"bjö\"" search_unicode_ms
row "sort by artist" sort_artist_ms
row "sort by time" sort_time_ms
echo "goals: every search <= 30 ms at 100k (stretch 16 ms); each row's ratio <= 2.2x"
echo "(the walk reads one number from each shown song: its ratio is this machine's floor)"

echo
mem=$("$bench" memory "$file")
echo "memory of the loaded 100k library (heap bytes per song):"
echo "  all heap $(field heap_per_song "$mem"), of it texts $(field texts_per_song "$mem"), playlists $(field playlists_per_song "$mem"), record beyond texts $(field record_per_song "$mem") (sizeof SongObj $(field sizeof_SongObj "$mem"))"
echo "  peak resident size of the load run: $((q_kb / 1024)) MB (file mapped: $(du -m "$file" | cut -f1) MB of it)"

echo
store=$data/store-10k.sqlite
rm -f "$store" "$store-wal" "$store-shm"
"$store_bench" prepare "$file" "$store" >/dev/null
loads=$("$store_bench" load "$file" "$store")
echo "the 100k library with 10,000 stored changes (CPU ms, best of 7, alternating):"
echo "  file alone $(field file_ms "$loads"), with the changes $(field with_changes_ms "$loads")" \
  "(reading them $(field read_changes_ms "$loads") + applying $(field apply_ms "$loads")," \
  "+$(field added_pct "$loads")% of the file alone); opening the store $(field open_store_ms "$loads")"
writes=$("$store_bench" write "$data/store-writes.sqlite")
rm -f "$data/store-writes.sqlite" "$data/store-writes.sqlite-wal" "$data/store-writes.sqlite-shm"
echo "one stored change, committed to disk (wall ms of 200): median $(field commit_median_ms "$writes")," \
  "worst $(field commit_worst_ms "$writes"); handing it to the writer thread: median" \
  "$(field post_median_ms "$writes"), worst $(field post_worst_ms "$writes")"
