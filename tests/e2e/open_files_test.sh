#!/usr/bin/env bash
# quavera FILE with Quavera running: the second start hands the file to the
# running one, which plays it, and ends. --help and --version answer without a
# display.
source "$(dirname "$0")/e2e-lib.sh"
source "$(dirname "$0")/play-lib.sh"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$QUAVERA_BUILD/CMakeCache.txt")
[[ $(env -u DISPLAY "$QUAVERA_EXE" --version) == "Quavera $version" ]] ||
  fail "--version does not print 'Quavera $version'"
env -u DISPLAY "$QUAVERA_EXE" --help | grep -q -- '--version' || fail "--help names no options"
status=0
quavera_env "$QUAVERA_EXE" --no-such-option 2>/dev/null || status=$?
((status == 2)) || fail "an unknown option ends with $status, not 2"

make_tone "$E2E_TMP/alpha.wav" 0.8 330
mkdir -p "$E2E_TMP/handed over"
make_tone "$E2E_TMP/handed over/bravo one.wav" 0.7 440
make_tone "$E2E_TMP/charlie.wav" 0.6 550
heard=$E2E_TMP/heard.wav
start_quavera "$(make_library "$E2E_TMP" "Alpha=$E2E_TMP/alpha.wav")" QUAVERA_AUDIO="file:$heard"
wait_for_window "Quavera" >/dev/null

# A second start from the shell, a relative path from its own folder.
(cd "$E2E_TMP/handed over" &&
  quavera_env QUAVERA_AUDIO="file:$E2E_TMP/second.wav" timeout 20 "$QUAVERA_EXE" "bravo one.wav") ||
  fail "the second start did not end well"
wait_until_silent "$heard" 0.7
# The desktop's way (%U): a file: URI.
quavera_env timeout 20 "$QUAVERA_EXE" "file://$E2E_TMP/charlie.wav" ||
  fail "the start with a URI did not end well"
sleep 0.5
wait_until_silent "$heard" 0.6
screenshot open-files-handed-over

kill -0 "$APP_PID" || fail "the running Quavera ended"
[[ ! -e $E2E_TMP/second.wav ]] || fail "the second start played on its own"
(($(xdotool search --onlyvisible --name '^Quavera$' | wc -l) == 1)) || fail "more than one main window"
grep -q "Playing 1 handed-over file" "$E2E_TMP/app.log" || fail "no hand-over in the log"
python3 "$(dirname "$0")/played_samples.py" "$heard" "$E2E_TMP/handed over/bravo one.wav" \
  "$E2E_TMP/charlie.wav" || fail "the running Quavera did not play the handed-over files"
stop_quavera

[[ ! -e $E2E_TMP/quavera/instance.socket ]] || fail "the socket outlived Quavera"

# With nothing running, the files play in a Quavera of their own.
own=$E2E_TMP/own.wav
"${QUAVERA_ENV[@]}" QUAVERA_AUDIO="file:$own" "$QUAVERA_EXE" "$E2E_TMP/alpha.wav" >"$E2E_TMP/app.log" 2>&1 &
APP_PID=$!
wait_for_window "Quavera" >/dev/null
wait_until_silent "$own" 0.8
python3 "$(dirname "$0")/played_samples.py" "$own" "$E2E_TMP/alpha.wav" ||
  fail "the file given to the first start was not played"
stop_quavera
echo "1 passed, 0 failed"
