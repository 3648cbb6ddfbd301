#!/usr/bin/env bash
# The built application starts on a demo library, shows its main window and
# ends cleanly on SIGTERM.
source "$(dirname "$0")/e2e-lib.sh"

library=$(python3 "$QUAVERA_SOURCE/tools/demo-library/make_demo_library.py" "$E2E_TMP/demo")
start_quavera "$library"
wait_for_window "Quavera" >/dev/null
sleep 1
screenshot main-window
stop_quavera
echo "1 passed, 0 failed"
