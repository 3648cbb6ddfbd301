#!/usr/bin/env bash
# Installs what is needed, builds, and starts Quavera. When there is no library
# at the configured path, Quavera is started on a generated demo library with
# a private settings folder, so the user's own preferences stay untouched.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUAVERA_BUILD_DIR:-$root/build}

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "Quavera is a desktop application and no display was found (neither DISPLAY nor" >&2
  echo "WAYLAND_DISPLAY is set). Start it from a desktop session, or on a virtual display:" >&2
  echo "  $root/scripts/with-xvfb.sh $0" >&2
  exit 1
fi

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

# The library path the user configured, else the default one.
conf=${XDG_CONFIG_HOME:-$HOME/.config}/Quavera/Quavera.conf
library="~/Music/iTunes/iTunes Music Library.xml"
if [[ -f $conf ]]; then
  stored=$(sed -n 's/^QuaveraLibraryPath=//p' "$conf" | head -n1)
  stored=${stored#\"}; stored=${stored%\"}
  [[ -n $stored ]] && library=$stored
fi
library=${library/#\~/$HOME}

if [[ -f $library ]]; then
  exec "$build/Quavera.app/Quavera"
fi

demo=$build/demo
demo_library="$demo/iTunes Music Library.xml"
if [[ ! -f $demo_library ]]; then
  echo "No library at $library: making a demo library in $demo"
  python3 "$root/tools/demo-library/make_demo_library.py" "$demo" \
    --tta-encoder "$build/bin/tta-encode" >/dev/null
fi
mkdir -p "$demo/config/Quavera"
escaped=${demo_library//\\/\\\\}
escaped=${escaped//\"/\\\"}
printf '[General]\nQuaveraLibraryPath="%s"\n' "$escaped" >"$demo/config/Quavera/Quavera.conf"
XDG_CONFIG_HOME=$demo/config exec "$build/Quavera.app/Quavera"
