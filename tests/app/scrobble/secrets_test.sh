#!/usr/bin/env bash
# Scrobbling secrets: in the keyring when a secret service runs (a private session bus with
# gnome-keyring), never in the settings file then; in the settings file, owner-only, without.
#   secrets_test.sh PROBE
set -euo pipefail
probe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# No secret service: the settings file, readable by its owner only.
settings="$work/file/Quavera.conf"
mkdir -p "$work/file"
printf '[General]\nQuaveraMiniControllerLevel=1\n' >"$settings"
chmod 0644 "$settings"
place=$(DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" "$probe" "$settings" write \
  Scrobbling/ListenBrainzToken file-token-123)
[[ $place == file ]] || fail "without a secret service the secret went to: $place"
[[ $(stat -c %a "$settings") == 600 ]] || fail "settings file is $(stat -c %a "$settings")"
grep -q file-token-123 "$settings" || fail "token not in the settings file"
grep -q QuaveraMiniControllerLevel "$settings" || fail "other settings lost"

# A secret service runs: the keyring, read back by another process; the file never holds it.
keyring_settings="$work/keyring/Quavera.conf"
mkdir -p "$work/keyring/home" "$work/keyring/data"
HOME="$work/keyring/home" XDG_DATA_HOME="$work/keyring/data" \
  XDG_RUNTIME_DIR="$work/keyring" KEYRING_SETTINGS="$keyring_settings" PROBE="$probe" \
  dbus-run-session -- bash -c '
    set -euo pipefail
    printf unlock-password | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    [[ $("$PROBE" "$KEYRING_SETTINGS" write Scrobbling/ListenBrainzToken keyring-token-456) \
      == keyring ]] || { echo "FAIL: a running secret service was not used" >&2; exit 1; }
    read=$("$PROBE" "$KEYRING_SETTINGS" read Scrobbling/ListenBrainzToken | sed -n 2p)
    [[ $read == keyring-token-456 ]] || { echo "FAIL: read back \"$read\"" >&2; exit 1; }
  '
if [[ -e $keyring_settings ]] && grep -q keyring-token-456 "$keyring_settings"; then
  fail "the settings file holds the secret although the keyring took it"
fi
echo ok
