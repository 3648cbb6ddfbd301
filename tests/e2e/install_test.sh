#!/usr/bin/env bash
# cmake --install into a user prefix (a home folder with a space in its name)
# gives a tree whose desktop entry is valid and names the installed launcher,
# and the installed application starts from it and finds its plug-ins there,
# not in the build tree: a visualizer runs and a TTA song plays.
source "$(dirname "$0")/e2e-lib.sh"
source "$(dirname "$0")/play-lib.sh"

prefix="$E2E_TMP/home of ann/.local"
cmake --install "$QUAVERA_BUILD" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$E2E_TMP/install.log")"

app="$prefix/lib/quavera/Quavera.app"
expected=(
  "$app/Quavera" "$app/Resources/play.png" "$app/Resources/quavera.png"
  "$prefix/lib/quavera/Decoders/Ardelio.bundle/Ardelio.so"
  "$prefix/lib/quavera/Visualizers/Spectrum.bundle/Spectrum.so"
  "$prefix/lib/quavera/Visualizers/Spectrum.bundle/Info.txt"
  "$prefix/bin/ardelio" "$prefix/bin/quavera-library"
  "$prefix/share/icons/hicolor/scalable/apps/quavera.svg"
  "$prefix/share/metainfo/org.quavera.Quavera.metainfo.xml"
  "$prefix/share/man/man1/quavera.1.gz" "$prefix/share/man/man1/ardelio.1.gz"
  "$prefix/share/man/man1/quavera-library.1.gz"
)
for size in 16 32 48 64 128 256; do
  expected+=("$prefix/share/icons/hicolor/${size}x${size}/apps/quavera.png")
done
for file in "${expected[@]}"; do
  [[ -f $file ]] || fail "not installed: ${file#"$prefix"/}"
done
[[ -x $app/Resources/relauncher.sh ]] || fail "relauncher.sh lost its execute bit"
[[ -L $prefix/bin/quavera && -x $prefix/bin/quavera ]] || fail "bin/quavera is no link to the application"
[[ $(identify -format '%wx%h' "$prefix/share/icons/hicolor/48x48/apps/quavera.png") == 48x48 ]] ||
  fail "the 48x48 icon has another size"
# Only the application's own plug-ins: the tests' probe modules stay behind.
[[ $(ls "$prefix/lib/quavera/Visualizers") == Spectrum.bundle ]] ||
  fail "unexpected visualizers: $(ls "$prefix/lib/quavera/Visualizers")"

entry="$prefix/share/applications/quavera.desktop"
desktop-file-validate "$entry" || fail "the installed desktop entry is not valid"
appstreamcli validate --no-net "$prefix/share/metainfo/org.quavera.Quavera.metainfo.xml" ||
  fail "the installed AppStream description is not valid"
"$prefix/bin/quavera" --version | grep -qxF "Quavera $(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$QUAVERA_BUILD/CMakeCache.txt")" ||
  fail "quavera --version does not name the built version"
grep -qxF "Exec=\"$prefix/bin/quavera\" %U" "$entry" || fail "Exec does not name the launcher: $(grep ^Exec "$entry")"
grep -qxF "TryExec=$prefix/bin/quavera" "$entry" || fail "TryExec does not name the launcher"

# Start it the way the desktop would, by the launcher the entry names.
QUAVERA_EXE="$prefix/bin/quavera"
library=$(python3 "$QUAVERA_SOURCE/tools/demo-library/make_demo_library.py" "$E2E_TMP/demo")
start_quavera "$library"
main=$(wait_for_window "Quavera")
[[ $(readlink "/proc/$APP_PID/exe") == "$app/Quavera" ]] || fail "another executable runs"

# Visualizers > the first one: its code comes from the installed bundle.
xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers alt+s
sleep 0.5
xdotool key Return
wait_for_window "Visualizer" >/dev/null
grep -qF "$prefix/lib/quavera/Visualizers/Spectrum.bundle/Spectrum.so" "/proc/$APP_PID/maps" ||
  fail "the visualizer was not loaded from the installed tree"
grep -qF "$QUAVERA_BUILD/" "/proc/$APP_PID/maps" && fail "code from the build tree is loaded"
screenshot installed-visualizer
stop_quavera

# A TTA song plays through the installed decoder plug-in, sample for sample.
make_tone "$E2E_TMP/tta.wav" 1.0 330
"$QUAVERA_BUILD/bin/tta-encode" "$E2E_TMP/tta.wav" "$E2E_TMP/alpha.tta"
expect_list_played "$(make_library "$E2E_TMP" "Alpha=$E2E_TMP/alpha.tta")" 1.0 installed-tta \
  "$E2E_TMP/tta.wav"
echo "1 passed, 0 failed"
