#!/usr/bin/env bash
# A song played to its end while the listening service is down, then Quavera quits; at the
# next start, with the service up, exactly one listen of that song arrives, with the time the
# song started.
source "$(dirname "$0")/e2e-lib.sh"
source "$(dirname "$0")/play-lib.sh"

server=$QUAVERA_BUILD/tests/support/standin_server
make_tone "$E2E_TMP/long.wav" 32 440
library=$(make_library "$E2E_TMP" "Long Song=$E2E_TMP/long.wav")
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# Settings with the service's address and token; no session bus, so no keyring: the token is
# read from the settings file.
start_with_scrobbling() {
  mkdir -p "$E2E_TMP/config/Quavera"
  printf '[General]\nQuaveraLibraryPath="%s"\n[Scrobbling]\nListenBrainzURL="http://127.0.0.1:%s"\nListenBrainzToken=e2e-token\n' \
    "$library" "$port" >"$E2E_TMP/config/Quavera/Quavera.conf"
  "${QUAVERA_ENV[@]}" DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/no-bus" "$@" "$QUAVERA_EXE" \
    >>"$E2E_TMP/app.log" 2>&1 &
  APP_PID=$!
}

start_with_scrobbling QUAVERA_AUDIO="file:$E2E_TMP/heard.wav"
window=$(wait_for_window "Quavera")
started=$(date +%s)
press_return_on_first_song "$window"
wait_until_silent "$E2E_TMP/heard.wav" 32
stop_quavera

"$server" "$port" "$E2E_TMP/requests.log" &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; e2e_cleanup' EXIT
start_with_scrobbling QUAVERA_AUDIO="file:$E2E_TMP/heard2.wav"
wait_for_window "Quavera" >/dev/null
for _ in $(seq 1 150); do
  grep -q submit-listens "$E2E_TMP/requests.log" 2>/dev/null && break
  sleep 0.1
done
# Time for a second copy to arrive, were one sent.
sleep 3
stop_quavera

python3 - "$E2E_TMP/requests.log" "$started" <<'PY'
import json, sys
log, started = sys.argv[1], int(sys.argv[2])
listens = []
for line in open(log):
    method, path, body = line.rstrip("\n").split(" ", 2)
    if "submit-listens" in path:
        submission = json.loads(body)
        if submission["listen_type"] != "playing_now":
            listens += submission["payload"]
if len(listens) != 1:
    sys.exit(f"FAIL: {len(listens)} listens arrived, not one: {listens}")
listen = listens[0]
if listen["track_metadata"]["track_name"] != "Long Song":
    sys.exit(f"FAIL: the listen is of {listen['track_metadata']}")
# The Return press and the start of the song are a moment apart.
if not started <= listen["listened_at"] <= started + 5:
    sys.exit(f"FAIL: listened_at {listen['listened_at']}, the song started at {started}")
PY
echo "1 passed, 0 failed"
