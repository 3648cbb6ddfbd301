#!/usr/bin/env bash
# The player's speed figures, each next to a peer measured in the same run:
#  - CPU of the running application with an MP3 playing, over 30 s, against
#    the same application with nothing playing and against ffmpeg decoding
#    the same song in real time into nothing (goal: under 2% of one core);
#  - starting an MP3 (goal: under 50 ms), by player_start_bench.
# usage: run_player_bench.sh [BUILD_DIR]   (runs itself on a virtual display when there is none)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
if [[ -z ${DISPLAY:-} ]]; then
  exec "$here/../../scripts/with-xvfb.sh" bash "${BASH_SOURCE[0]}" "$build"
fi
seconds=${QUAVERA_BENCH_SECONDS:-30}
work=$(mktemp -d)
pid=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A song longer than the measurement, with the usual ID3 tag.
sox -n -r 44100 -c 2 -b 16 "$work/song.wav" synth $((seconds + 20)) sine 100-8000 sine 300-5000 vol 0.5
lame --quiet -b 192 --tt Title --ta Artist "$work/song.wav" "$work/song.mp3"
python3 - "$work" <<'PY'
import os, plistlib, sys, urllib.parse
work = sys.argv[1]
song = {"Track ID": 1, "Name": "Bench", "Artist": "Bench",
        "Location": "file://localhost" + urllib.parse.quote(os.path.join(work, "song.mp3"))}
with open(os.path.join(work, "Library.xml"), "wb") as f:
    plistlib.dump({"Tracks": {"1": song},
                   "Playlists": [{"Name": "Library", "Master": True, "Visible": False,
                                  "All Items": True,
                                  "Playlist Persistent ID": "4C49425241525931",
                                  "Playlist Items": [{"Track ID": 1}]}]}, f)
PY
mkdir -p "$work/config/Quavera"
printf '[General]\nQuaveraLibraryPath="%s"\n' "$work/Library.xml" >"$work/config/Quavera/Quavera.conf"

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# percent_of_core PID: CPU of the process over the measurement, in % of one core.
percent_of_core() {
  local before after
  before=$(cpu_ticks "$1")
  sleep "$seconds"
  after=$(cpu_ticks "$1")
  awk -v d=$((after - before)) -v t="$ticks" -v s="$seconds" 'BEGIN{printf "%.2f", 100 * d / t / s}'
}

start_app() {
  env XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" QUAVERA_AUDIO="file:$work/heard.wav" \
    "$build/Quavera.app/Quavera" >"$work/app.log" 2>&1 &
  pid=$!
  window=
  for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name '^Quavera$' 2>/dev/null | head -n1 || true)
    [[ -n $window ]] && break
    sleep 0.1
  done
  [[ -n $window ]] || { echo "Quavera did not show its window" >&2; exit 1; }
}
stop_app() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
}

start_app
sleep 2
idle=$(percent_of_core "$pid")
eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
xdotool windowfocus --sync "$window"
xdotool mousemove --sync $((X + WIDTH * 3 / 5)) $((Y + HEIGHT * 4 / 5)) click 1
sleep 0.3
xdotool key Return
sleep 2
heard_before=$(stat -c %s "$work/heard.wav" 2>/dev/null || echo 0)
playing=$(percent_of_core "$pid")
heard_after=$(stat -c %s "$work/heard.wav" 2>/dev/null || echo 0)
stop_app
# The file output writes 32-bit float stereo at 44.1 kHz, at the real rate.
heard=$(awk -v b=$((heard_after - heard_before)) 'BEGIN{printf "%.1f", b / (44100 * 8)}')

ffmpeg -v quiet -re -i "$work/song.mp3" -f null - &
pid=$!
sleep 2
peer=$(percent_of_core "$pid")
stop_app

echo "CPU over ${seconds} s, % of one core (goal: under 2% while playing)"
printf '  %-52s %6s %%  (%s s of sound written meanwhile)\n' \
  "Quavera playing an MP3 (file output, real time)" "$playing" "$heard"
printf '  %-52s %6s %%  (peer)\n' "Quavera with nothing playing" "$idle"
printf '  %-52s %6s %%  (peer)\n' "ffmpeg -re decoding the same MP3 into nothing" "$peer"
echo
"$build/bin/player_start_bench" "$work/song.mp3" 30
