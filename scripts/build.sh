#!/usr/bin/env bash
# Configures and builds Quavera into ./build (the bundle is build/Quavera.app).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUAVERA_BUILD_DIR:-$root/build}
export CCACHE_BASEDIR=$root
# Clones in other folders (CI's, a second work tree) share the cache.
export CCACHE_NOHASHDIR=true
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
