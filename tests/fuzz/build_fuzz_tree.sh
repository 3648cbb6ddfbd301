#!/usr/bin/env bash
# Configures the fuzz tree with clang in BUILD, builds every fuzz target and
# seed maker, and runs each target once on an empty input.
# usage: build_fuzz_tree.sh SOURCE BUILD; exits 77 (skipped) without clang.
set -euo pipefail
src=$1
build=$2
command -v clang++ >/dev/null || { echo "clang++ not found: skipped"; exit 77; }

export CCACHE_BASEDIR=$src CCACHE_NOHASHDIR=1
if [[ ! -f $build/build.ninja ]]; then
  CC=clang CXX=clang++ cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUAVERA_FUZZ=ON -DQUAVERA_SANITIZE=ON -DQUAVERA_TESTS=OFF -DQUAVERA_BENCH=OFF
fi
cmake --build "$build" --target fuzz_targets -j2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty"
count=0
while read -r name path; do
  [[ $name == *_seeds ]] && continue
  "$path" -runs=1 "$work/empty" >"$work/log" 2>&1 || { cat "$work/log"; echo "$name does not run"; exit 1; }
  count=$((count + 1))
done <"$build/fuzz-targets.txt"
[[ $count -gt 0 ]] || { echo "no fuzz targets listed"; exit 1; }
echo "$count fuzz targets built and ran"
