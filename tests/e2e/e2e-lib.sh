# Helpers for end-to-end tests that drive the built application on an X
# display (run the test under scripts/with-xvfb.sh). Source this file.
set -euo pipefail

: "${QUAVERA_BUILD:?set QUAVERA_BUILD to the build folder}"
QUAVERA_EXE=$QUAVERA_BUILD/Quavera.app/Quavera
E2E_TMP=$(mktemp -d)
APP_PID=
WM_PID=

e2e_cleanup() {
  if [[ -n $APP_PID ]] && kill -0 "$APP_PID" 2>/dev/null; then
    kill -TERM "$APP_PID" 2>/dev/null || true
    wait "$APP_PID" 2>/dev/null || true
  fi
  [[ -z $WM_PID ]] || kill "$WM_PID" 2>/dev/null || true
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts a real window manager on the test display, for frames and maximize
# requests; it ends with the test.
start_window_manager() {
  openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
  WM_PID=$!
  sleep 1
}

# Starts Quavera on the given library file with private settings and library store; extra
# environment assignments may follow (e.g. QUAVERA_AUDIO=file:...).
start_quavera() {
  local library=$1
  shift
  mkdir -p "$E2E_TMP/config/Quavera"
  local escaped=${library//\\/\\\\}
  escaped=${escaped//\"/\\\"}
  printf '[General]\nQuaveraLibraryPath="%s"\n' "$escaped" >"$E2E_TMP/config/Quavera/Quavera.conf"
  "${QUAVERA_ENV[@]}" "$@" "$QUAVERA_EXE" >"$E2E_TMP/app.log" 2>&1 &
  APP_PID=$!
}

# The test's private directories (settings, cover cache, the one-instance
# guard) and a real window on the test display, whatever the caller set for Qt.
# A command run in the background through it has its own process id in $!.
QUAVERA_ENV=(env -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$E2E_TMP/config"
  XDG_DATA_HOME="$E2E_TMP/data" XDG_CACHE_HOME="$E2E_TMP/cache" XDG_RUNTIME_DIR="$E2E_TMP")
# quavera_env [NAME=VALUE...] COMMAND...: runs COMMAND there.
quavera_env() {
  "${QUAVERA_ENV[@]}" "$@"
}

# Waits until a window with exactly this title is mapped; prints its id.
wait_for_window() {
  local title=$1 id
  # Generous: a loaded machine may take long to start the application.
  for _ in $(seq 1 600); do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n1 || true)
    if [[ -n $id ]]; then
      echo "$id"
      return 0
    fi
    kill -0 "$APP_PID" 2>/dev/null || fail "Quavera exited early: $(cat "$E2E_TMP/app.log")"
    sleep 0.1
  done
  fail "no window titled '$title' appeared"
}

# X Y WIDTH HEIGHT of a window's contents on the screen. (Not from xdotool
# getwindowgeometry: under a window manager that frames windows it adds the
# frame's offset to the position once more.)
contents_place() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}'
}

# LEFT RIGHT TOP BOTTOM of the frame the window manager put around a window.
frame_extents() {
  local extents
  for _ in $(seq 1 50); do
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ,)
    [[ -z $extents ]] || break
    sleep 0.1
  done
  [[ -n $extents ]] || fail "window $1 has no frame extents"
  echo "$extents"
}

screenshot() {
  mkdir -p "$QUAVERA_BUILD/screenshots"
  import -window root "$QUAVERA_BUILD/screenshots/$1.png"
}

# expect_log LINE MESSAGE: waits until the application's log holds LINE; fails with MESSAGE
# and the log's library lines otherwise.
expect_log() {
  for _ in $(seq 1 100); do
    grep -qF "$1" "$E2E_TMP/app.log" && return 0
    sleep 0.1
  done
  fail "$2: $(grep -F 'shows' "$E2E_TMP/app.log" || cat "$E2E_TMP/app.log")"
}

# Sends SIGTERM and checks that the application ends cleanly.
stop_quavera() {
  kill -TERM "$APP_PID"
  local status=0
  wait "$APP_PID" || status=$?
  APP_PID=
  [[ $status -eq 0 ]] || fail "Quavera exited with status $status on SIGTERM"
}
