#!/usr/bin/env bash
# Builds the libFuzzer tree with clang and runs every fuzz target for SECONDS
# each, from a seed corpus our own tools make here, then prints what each run
# reached and found.
# usage: scripts/fuzz.sh SECONDS [TARGET...]
#   QUAVERA_FUZZ_DIR   build folder (default: build-fuzz beside the sources)
#   QUAVERA_FUZZ_SEEDS 0 runs without seeds, on a corpus of its own
# The corpus grown by earlier runs is kept in $QUAVERA_FUZZ_DIR/corpus/TARGET
# (corpus-unseeded/TARGET without seeds);
# inputs that crash, leak, hang or run out of memory (the findings) and
# inputs slower than 10 s are written to $QUAVERA_FUZZ_DIR/findings/.
set -euo pipefail

if [[ $# -lt 1 || ! $1 =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUAVERA_FUZZ_DIR:-$root/build-fuzz}
use_seeds=${QUAVERA_FUZZ_SEEDS:-1}
for tool in clang clang++ sox lame ffmpeg; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh)" >&2; exit 1; }
done

if [[ ! -f $build/build.ninja ]]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DQUAVERA_FUZZ=ON \
    -DQUAVERA_SANITIZE=ON -DQUAVERA_TESTS=OFF -DQUAVERA_BENCH=OFF >/dev/null
fi
CCACHE_BASEDIR=$root cmake --build "$build" --target fuzz_targets

declare -A exe
while read -r name path; do exe[$name]=$path; done <"$build/fuzz-targets.txt"
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  targets=($(awk '$1 !~ /_seeds$/ { print $1 }' "$build/fuzz-targets.txt"))
fi

# Seeds: made fresh by each run, small, one folder per target.
audio_seeds() { # folder
  local d=$1
  sox -n -r 8000 -c 1 -b 16 "$d/mono.wav" synth 0.3 sine 440
  sox -n -r 44100 -c 2 -b 24 "$d/stereo24.wav" synth 0.1 pluck C3 pluck E3
  sox "$d/mono.wav" "$d/mono.flac"
  sox "$d/mono.wav" "$d/mono.ogg"
  sox "$d/mono.wav" "$d/mono.aiff"
  lame --quiet -b 32 --tt "Seed" --ta "Quavera" --add-id3v2 "$d/mono.wav" "$d/tagged.mp3"
  lame --quiet -V 6 "$d/stereo24.wav" "$d/vbr.mp3"
  head -c 700 "$d/vbr.mp3" >"$d/cut.mp3"
  head -c 300 "$d/mono.flac" >"$d/cut.flac"
}
# Loudness and gapless tag values as taggers write them (ReplayGain, Opus R128, iTunes Sound
# Check and iTunSMPB), with the spellings and faults met in real files.
gain_seeds() { # folder
  local d=$1
  printf '%s' '-6.02 dB' >"$d/gain"
  printf '%s' '+1.50 dB' >"$d/gain-plus"
  printf '%s' '-7.3' >"$d/gain-bare"
  printf '%s' '  -12.00   DB  ' >"$d/gain-spaced"
  printf '%s' '0.988123' >"$d/peak"
  printf '%s' '1.412' >"$d/peak-over"
  printf '%s' '-0.5' >"$d/peak-negative"
  printf '%s' '-1280' >"$d/r128"
  printf '%s' '32767' >"$d/r128-max"
  printf '%s' ' 00000410 0000042A 00002A0E 00002B55 0001A2C4 0001A2C4 00007FFF 00007FFF 00012EAF 00012EAF' >"$d/soundcheck"
  printf '%s' ' 0000000A 0000000B' >"$d/soundcheck-short"
  printf '%s' ' 00000000 00000840 000001CA 00000000003F31F6 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000' >"$d/itunsmpb"
  printf '%s' ' 00000000 FFFFFFFF FFFFFFFF FFFFFFFFFFFFFFFF' >"$d/itunsmpb-huge"
  printf 'nan dB' >"$d/nan"
  printf '1e400' >"$d/overflow"
}
# Song files of many formats, and tags damaged as real files damage them, each behind the
# byte that picks its name's extension in song_file_fuzz (the order of its kExtensions).
song_seeds() { # folder
  local d=$1 work
  work=$(mktemp -d)
  audio_seeds "$work"
  local f=(-v error -y -i "$work/mono.wav" -metadata title=Seed -metadata artist=Quavera)
  ffmpeg "${f[@]}" -c:a wavpack "$work/song.wv"
  ffmpeg "${f[@]}" -c:a wmav2 "$work/song.wma"
  ffmpeg "${f[@]}" -c:a libspeex "$work/song.spx"
  ffmpeg "${f[@]}" -c:a flac "$work/song.mka"
  ffmpeg "${f[@]}" -c:a flac -f ogg "$work/oggflac.ogg"
  ffmpeg "${f[@]}" -c:a aac -f adts -write_id3v2 1 "$work/adts.bin"
  ffmpeg "${f[@]}" -c:a ac3 -f ac3 "$work/song-ac3.bin"
  ffmpeg "${f[@]}" -c:a flac -strict -2 -f mp4 "$work/flac.m4a"
  # ID3v2.3 frames: an empty POPM and a TYER of size zero before the good ones.
  local frames='POPM\0\0\0\0\0\0TYER\0\0\0\0\0\0TIT2\0\0\0\5\0\0\3Seed'
  { printf 'ID3\3\0\0\0\0\0\55'; printf "$frames"; printf '\0%.0s' {1..10}; } >"$work/tag"
  cat "$work/tag" "$work/tagged.mp3" >"$work/damaged-id3.mp3"
  local extensions=(mp3 m4a flac ogg opus wav aiff tta wv ape mpc wma spx mka dsf bin) i
  for file in "$work"/*.*; do
    for i in "${!extensions[@]}"; do
      [[ ${file##*.} == "${extensions[$i]}" ]] || continue
      { printf "\\$(printf %03o "$i")"; cat "$file"; } >"$d/$(basename "$file")"
    done
  done
  rm -rf "$work"
}
make_seeds() { # target folder
  local target=$1 d=$2 tools=$build/bin
  case $target in
    fuzz_ardelio | fuzz_ardelio_stream) "${exe[ardelio_fuzz_seeds]}" "$d" ;;
    gain_tag_fuzz) gain_seeds "$d" ;;
    media_file_reader_fuzz) audio_seeds "$d" ;;
    song_file_fuzz) song_seeds "$d" ;;
    lame_tag_fuzz)
      audio_seeds "$d"
      find "$d" -type f ! -name '*.mp3' -delete ;;
    plist_reader_fuzz | library_loader_fuzz)
      "${exe[plist_fuzz_seeds]}" "$d"
      "$tools/quavera-librarygen" --tracks 12 --playlists 3 --seed 7 "$d/generated.xml" ;;
    smart_blob_fuzz) "${exe[smart_fuzz_seeds]}" "$d" ;;
    lyrics_fuzz)
      cp "$root"/fuzz/lyrics/seeds/*.lrc "$d"
      iconv -f UTF-8 -t UTF-16 "$d/synced.lrc" >"$d/utf16.lrc"
      # ID3v2.3 tags: a USLT holding LRC after an empty POPM, and a SYLT in milliseconds.
      { printf 'ID3\3\0\0\0\0\0\72POPM\0\0\0\0\0\0USLT\0\0\0\40\0\0\3eng\0'
        printf '[00:01.00]one\n[00:02.00]two'; printf '\0%.0s' {1..6}; } >"$d/uslt.id3"
      { printf 'ID3\3\0\0\0\0\0\52SYLT\0\0\0\40\0\0\3eng\2\1\0'
        printf 'Hel\0\0\0\3\350lo\0\0\0\4\260\nNext\0\0\0\7\320'; } >"$d/sylt.id3" ;;
    mount_info_fuzz)
      head -c 4096 /proc/self/mountinfo >"$d/this-machine"
      printf '%s\n' \
        '36 35 98:0 /mnt1 /mnt/My\040Music rw,noatime master:1 - ext3 /dev/root rw,errors=continue' \
        '40 21 8:17 / /media/user/CD\134ROM ro,nosuid shared:7 master:2 - iso9660 /dev/sr0 ro' \
        '22 1 0:21 / / rw - tmpfs tmpfs rw' >"$d/sample"
      printf '1 2 3:4 / /a rw -\n\n99 1 x:y / /b rw - ext4 /dev/sda1 rw\n' >"$d/malformed" ;;
    bundle_description_fuzz)
      local n=0
      for info in "$root"/visualizers/*/Info.txt; do cp "$info" "$d/bundle-$((n++))"; done
      printf '# comment\r\nname = Ardelio\r\ndesc=TTA decoder\r\nunknown = x\r\ndev = Q' >"$d/crlf"
      printf 'name\n= empty key\nname = first\nname = second\n' >"$d/odd" ;;
    *) echo "no seeds for $target: starting from an empty corpus" >&2 ;;
  esac
}

report=()
status=0
for target in "${targets[@]}"; do
  bin=${exe[$target]:-}
  [[ -n $bin ]] || { echo "unknown fuzz target $target" >&2; exit 2; }
  corpus=$build/corpus/$target
  [[ $use_seeds != 0 ]] || corpus=$build/corpus-unseeded/$target
  seeds=$build/seeds/$target
  findings=$build/findings
  rm -rf "$seeds"
  mkdir -p "$corpus" "$seeds" "$findings"
  dirs=("$corpus")
  if [[ $use_seeds != 0 ]]; then
    make_seeds "$target" "$seeds"
    dirs+=("$seeds")
  fi
  options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/$target-")
  [[ $target == plist_* || $target == library_* ]] && options+=(-dict="$root/fuzz/plist/plist.dict")
  log=$build/$target.log
  found() { ls "$findings" | grep -cE "^$target-(crash|leak|timeout|oom)-" || true; }
  before=$(found)
  echo "== $target: ${seconds}s from ${#dirs[@]} corpus folder(s)"
  if ! "$bin" "${options[@]}" "${dirs[@]}" >"$log" 2>&1; then status=1; fi
  after=$(found)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  initcov=$(grep -E '^#[0-9]+[[:space:]]+INITED' "$log" | sed -n 's/.* cov: \([0-9]*\).*/\1/p' | head -1)
  report+=("$(printf '%-24s %10s %8s %7s %7s %7s %6s %8s' "$target" "${runs:-?}" "${speed:-?}" \
    "${initcov:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$((after - before))")")
  if [[ $after -gt $before ]]; then
    grep -E '^==[0-9]+==ERROR|^SUMMARY|deadly signal|Test unit written' "$log" | head -5 || true
  fi
done

echo
printf '%-24s %10s %8s %7s %7s %7s %6s %8s\n' target runs 'runs/s' 'edges@0' edges features corpus findings
printf '%s\n' "${report[@]}"
echo "(edges@0: edges the starting corpus reached; logs in $build/TARGET.log)"
exit $status
