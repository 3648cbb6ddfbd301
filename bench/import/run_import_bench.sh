#!/usr/bin/env bash
# Adding 5,000 small songs (MP3, AAC, ALAC, FLAC, Ogg Vorbis, Opus, WAV, AIFF, WavPack, WMA;
# generated once, tagged by their encoders with every field a column shows) next to Python's mutagen reading the
# same files' tags and lengths, warm cache. TTA files are left out of the set:
# the peer would read them with its own TTA code, which this project never runs.
# Usage: run_import_bench.sh BENCH DATA_DIR
set -euo pipefail
bench=$1 data=$2/import
songs=$data/songs-5000-all-tags
if [[ ! -d $songs ]]; then
  base=$data/base
  mkdir -p "$base"
  sox -n -r 44100 -c 2 -b 16 "$base/source.wav" synth 0.25 sine 440 vol 0.5
  tags=(-metadata title="Bench Title" -metadata artist="Bench Artist" -metadata album="Bench Album"
        -metadata album_artist="Various" -metadata genre="Jazz" -metadata date=2001 -metadata track=3
        -metadata disc=1 -metadata composer="Bench Composer" -metadata comment="Bench Comment")
  ff() { ffmpeg -v error -y -i "$base/source.wav" "${tags[@]}" "$@"; }
  lame --quiet --tt "Bench Title" --ta "Bench Artist" --tl "Bench Album" --ty 2001 --tn 3 \
    --tg Jazz --tc "Bench Comment" --tv TPE2=Various --tv TPOS=1 --tv "TCOM=Bench Composer" \
    "$base/source.wav" "$base/song.mp3"
  ff -c:a aac -b:a 96k "$base/aac.m4a"
  ff -c:a alac "$base/alac.m4a"
  ff -c:a flac "$base/song.flac"
  ff -c:a libvorbis "$base/song.ogg"
  ff -c:a libopus "$base/song.opus"
  ff "$base/song.wav"
  ff -write_id3v2 1 "$base/song.aiff"
  ff -c:a wavpack "$base/song.wv"
  ff -c:a wmav2 "$base/song.wma"
  rm "$base/source.wav"
  "$bench" spread "$base" "$songs.making" 5000
  mv "$songs.making" "$songs"
fi
echo "songs: $(find "$songs" -type f | wc -l) files, $(du -sm "$songs" | cut -f1) MB"
find "$songs" -type f -exec cat {} + >/dev/null # warm the page cache

python=$(/usr/bin/python3 - "$songs" <<'PY'
import os, sys, time
import mutagen
exts = {".mp3", ".m4a", ".m4b", ".mp4", ".flac", ".ogg", ".oga", ".opus", ".wav", ".aif", ".aiff", ".aifc",
        ".wv", ".wma"}
def read_all(root):
    songs = []
    for folder, _, files in os.walk(root):
        for name in files:
            if os.path.splitext(name)[1].lower() in exts:
                path = os.path.join(folder, name)
                st = os.stat(path)
                f = mutagen.File(path)
                songs.append((path, dict(f.tags or {}), f.info.length, st.st_mtime_ns, st.st_size))
    return songs
best_wall = best_cpu = 1e300
for _ in range(3):
    wall, cpu = time.perf_counter(), time.process_time()
    songs = read_all(sys.argv[1])
    best_wall = min(best_wall, (time.perf_counter() - wall) * 1000)
    best_cpu = min(best_cpu, (time.process_time() - cpu) * 1000)
print(f"songs={len(songs)} read_ms={best_wall:.1f} read_cpu_ms={best_cpu:.1f}")
PY
)
quavera=$("$bench" add "$songs")
field() { sed -n "s/.*\b$1=\([0-9.]*\).*/\1/p" <<<"$2" | head -1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.1fx", a/b}'; }
q_ms=$(field add_ms "$quavera"); q_cpu=$(field add_cpu_ms "$quavera")
p_ms=$(field read_ms "$python"); p_cpu=$(field read_cpu_ms "$python")
printf '\n%-40s %8s %10s %10s %8s\n' "adding the folder (best of 3)" "songs" "wall ms" "CPU ms" "ratio"
printf '%-40s %8s %10s %10s %8s\n' "Quavera importPaths + records" "$(field songs "$quavera")" "$q_ms" "$q_cpu" "1.0x"
printf '%-40s %8s %10s %10s %8s\n' "Python mutagen.File (tags + lengths)" "$(field songs "$python")" "$p_ms" "$p_cpu" "$(ratio "$p_ms" "$q_ms")"
echo
echo "second pass over the unchanged folder: $(field rescan_ms "$quavera") ms wall," \
  "$(field rescan_cpu_ms "$quavera") ms CPU, $(field rescan_read "$quavera") files read," \
  "$(field unreadable "$quavera") unreadable in the first pass;" \
  "$(field columns_filled "$quavera") songs with genre, album artist, year, track, disc, kind and rate (a WAV file holds no album artist nor disc)"
