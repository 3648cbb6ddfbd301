#!/usr/bin/env bash
# The restart script waits for exactly the process it was given (id and start
# time) to end, then starts the application in the bundle it was given,
# whether that process ends before or after the script starts; paths with
# spaces work.
set -euo pipefail
relauncher=${1:?path of relauncher.sh}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
passed=0
failed=0
check() {
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $*" >&2; fi
}

# A stand-in application that notes whether its predecessor had ended.
bundle="$tmp/Apps With Spaces/Quavera's \$HOME.app"
mkdir -p "$bundle"
cat >"$bundle/Quavera" <<'APP'
#!/bin/sh
if [ -e "$MARKS/ended" ]; then echo after >"$MARKS/started"; else echo before >"$MARKS/started"; fi
APP
chmod +x "$bundle/Quavera"
export MARKS=$tmp

start_time() {
  local stat
  stat=$(<"/proc/$1/stat")
  stat=${stat##*") "}
  read -ra fields <<<"$stat"
  echo "${fields[19]}"
}

# Waits up to 5 s for the stand-in to start; prints what it noted.
started_mark() {
  for _ in $(seq 1 50); do
    [[ -e $tmp/started ]] && break
    sleep 0.1
  done
  cat "$tmp/started" 2>/dev/null || echo never
}

# Quavera ends after the script started.
(sleep 1; touch "$tmp/ended") &
quavera=$!
"$relauncher" "$bundle" "$quavera" "$(start_time $quavera)" &
relauncher_pid=$!
sleep 0.3
check test ! -e "$tmp/started"
wait "$quavera"
check test "$(started_mark)" = after
wait "$relauncher_pid" || true

# Quavera ended (and was reaped) before the script started: no wait at all.
rm -f "$tmp/started" "$tmp/ended"
sleep 0.2 &
quavera=$!
quavera_started=$(start_time $quavera)
wait "$quavera"
touch "$tmp/ended"
begin=$SECONDS
"$relauncher" "$bundle" "$quavera" "$quavera_started"
check test "$(started_mark)" = after
check test $((SECONDS - begin)) -lt 5

# The id now names another process (a later start time): that one is not Quavera.
rm -f "$tmp/started"
sleep 30 &
other=$!
begin=$SECONDS
"$relauncher" "$bundle" "$other" "$(($(start_time $other) - 1))"
check test "$(started_mark)" = after
check test $((SECONDS - begin)) -lt 5
kill "$other"

# An ended process that its parent has not reaped yet has ended too.
rm -f "$tmp/started"
zombie_parent_out=$tmp/zombie
# The parent execs into a sleep that never waits for its child.
bash -c 'sleep 0 & echo $! >"$1"; exec sleep 30' _ "$zombie_parent_out" &
zombie_parent=$!
for _ in $(seq 1 50); do [[ -s $zombie_parent_out ]] && break; sleep 0.1; done
zombie=$(<"$zombie_parent_out")
zombie_started=$(start_time "$zombie")
for _ in $(seq 1 50); do
  [[ $(cut -d')' -f2 "/proc/$zombie/stat" | cut -d' ' -f2) == Z ]] && break
  sleep 0.1
done
begin=$SECONDS
"$relauncher" "$bundle" "$zombie" "$zombie_started"
check test "$(started_mark)" = after
check test $((SECONDS - begin)) -lt 5
kill "$zombie_parent"

for arguments in "" "/Q.app" "/Q.app 12" "/Q.app 12 x3"; do
  status=0
  # shellcheck disable=SC2086 # word splitting makes the argument lists
  "$relauncher" $arguments >/dev/null 2>&1 || status=$?
  check test "$status" -eq 2
done

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
