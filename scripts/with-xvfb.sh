#!/usr/bin/env bash
# Runs a command on a private virtual X display and ends the display after it.
# The server picks a free display number itself (-displayfd), so two runs at
# once never take the same one, whatever other processes hold.
# usage: with-xvfb.sh [--screen WxHxDEPTH] COMMAND [ARGUMENT...]
set -euo pipefail
screen=1280x800x24
if [[ ${1:-} == --screen ]]; then
  screen=${2:?--screen needs WxHxDEPTH}
  shift 2
fi
[[ $# -gt 0 ]] || {
  echo "usage: with-xvfb.sh [--screen WxHxDEPTH] COMMAND [ARGUMENT...]" >&2
  exit 2
}

work=$(mktemp -d)
xvfb=
cleanup() {
  if [[ -n $xvfb ]]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
# The server writes its display number once it accepts clients; end of file
# means it ended first.
display=
read -r -t 60 display <"$work/display" || true
if [[ -z $display ]]; then
  echo "with-xvfb.sh: Xvfb did not start: $(cat "$work/xvfb.log")" >&2
  exit 1
fi
export DISPLAY=:$display
status=0
"$@" || status=$?
exit "$status"
