#!/usr/bin/env bash
# Installing a skin through the menus on a copy of the built application: the
# skin's play.png replaces the copy's own, the application ends, and its restart
# script starts it again from the same place, where it shows the new image.
source "$(dirname "$0")/e2e-lib.sh"

# A copy in a folder with spaces, so the build's own bundle keeps its images.
apps="$E2E_TMP/Stand In Apps"
mkdir -p "$apps"
cp -a "$QUAVERA_BUILD/Quavera.app" "$apps/"
QUAVERA_EXE="$apps/Quavera.app/Quavera"
installed="$apps/Quavera.app/Resources/play.png"

skin="$E2E_TMP/Sunset Skin.bundle"
mkdir -p "$skin/Resources"
convert -size 64x64 xc:none -fill '#ff6a00' -draw 'circle 32,32 32,4' "$skin/Resources/play.png"
cmp -s "$skin/Resources/play.png" "$installed" && fail "the skin's image equals the original"

# Whether the process runs (an ended child stays a zombie until waited for).
running() {
  local state
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
  [[ -n $state && $state != Z ]]
}

library=$(python3 "$QUAVERA_SOURCE/tools/demo-library/make_demo_library.py" "$E2E_TMP/demo")
start_quavera "$library"
main=$(wait_for_window "Quavera")
first=$APP_PID

# File > Install Skin…, then the skin's path typed into the panel.
xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers alt+f
sleep 0.5
# Install Skin… comes after the seven items that make playlists and add, open, export and find music.
xdotool key Down Down Down Down Down Down Down Return
sleep 1
panel=$(xdotool getwindowfocus)
[[ $panel != "$main" ]] || fail "no open panel appeared"
xdotool type --delay 20 "$skin"
# The first Return may only close the path completion's list.
for _ in 1 2 3; do
  xdotool key Return
  sleep 1
  xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$panel" || break
done
screenshot skin-confirmation
xdotool key Return # "Continue"
sleep 1
xdotool key Return # "Restart Quavera"

for _ in $(seq 1 600); do
  running "$first" || break
  sleep 0.1
done
running "$first" && fail "Quavera did not end after the install"
status=0
wait "$first" || status=$?
APP_PID=
[[ $status -eq 0 ]] || fail "Quavera ended with status $status after the install"
cmp -s "$skin/Resources/play.png" "$installed" || fail "play.png was not installed"

# The restarted instance: a new process of the same executable.
second=
for _ in $(seq 1 600); do
  for id in $(xdotool search --onlyvisible --name '^Quavera$' 2>/dev/null); do
    second=$(xdotool getwindowpid "$id" 2>/dev/null || true)
  done
  [[ -n $second && $second != "$first" ]] && break
  second=
  sleep 0.1
done
[[ -n $second ]] || fail "Quavera did not start again: $(cat "$E2E_TMP/app.log")"
APP_PID=$second # for the cleanup, should a check below fail
[[ $(readlink "/proc/$second/exe") == "$QUAVERA_EXE" ]] || fail "restarted from elsewhere"
sleep 1
screenshot skin-restarted

kill -TERM "$second"
for _ in $(seq 1 600); do
  running "$second" || break
  sleep 0.1
done
running "$second" && fail "the restarted Quavera did not end on SIGTERM"
APP_PID=
echo "1 passed, 0 failed"
