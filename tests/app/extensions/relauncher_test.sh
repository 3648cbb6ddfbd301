#!/usr/bin/env bash
# The restart script waits for the Quavera that started it to end, then starts
# the application in the bundle it was given; paths with spaces work.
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

# The stand-in for the running Quavera: starts the script, lives a moment, ends.
( "$relauncher" "$bundle" & sleep 1; touch "$tmp/ended" ) &
wait $!
for _ in $(seq 1 100); do
  [[ -e $tmp/started ]] && break
  sleep 0.1
done
check test "$(cat "$tmp/started" 2>/dev/null)" = after

status=0
"$relauncher" >/dev/null 2>&1 || status=$?
check test "$status" -ne 0

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
