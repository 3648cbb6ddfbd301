#!/usr/bin/env bash
# The Debian package: `cpack -G DEB` from the build makes quavera_VERSION_ARCH.deb
# with dependencies from dpkg-shlibdeps, its tree under /usr, a valid desktop
# entry and AppStream description, and man pages.
#
# deb_package_test.sh contents   checks the package file (any user, offline)
# deb_package_test.sh install    also installs it with apt into a fresh
#     Debian 12 root (debootstrap; needs root and the Debian mirror), runs
#     quavera --version, ardelio and the application there, and checks that
#     removal leaves nothing behind. Skips (77) without root, debootstrap or
#     the mirror. QUAVERA_DEBIAN_MIRROR picks another mirror;
#     QUAVERA_DEBIAN_ROOT_TEMPLATE names an untouched debootstrap result to
#     copy instead of making one (debootstrap takes minutes).
set -euo pipefail
: "${QUAVERA_BUILD:?set QUAVERA_BUILD to the build folder}"
mode=${1:-contents}
work=$(mktemp -d)
root=
cleanup() {
  if [[ -n $root ]]; then
    umount "$root/proc" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
skip() {
  echo "SKIP: $*"
  exit 77
}

if [[ $mode == install ]]; then
  [[ $(id -u) -eq 0 ]] || skip "installing into a Debian root needs root"
  command -v debootstrap >/dev/null || skip "debootstrap is not installed"
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$QUAVERA_BUILD/CMakeCache.txt")
arch=$(dpkg --print-architecture)
(cd "$work" && cpack -G DEB --config "$QUAVERA_BUILD/CPackConfig.cmake" -B "$work/out" \
  >"$work/cpack.log" 2>&1) || fail "cpack failed: $(cat "$work/cpack.log")"
deb=$work/out/quavera_${version}_${arch}.deb
[[ -f $deb ]] || fail "no $(basename "$deb"): $(ls "$work/out")"

# Dependencies found by dpkg-shlibdeps, with versions.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6dbus6 libavformat59 libpulse0 libtag1v5 libc6; do
  [[ $depends =~ (^|, )$library( \(>= [^\)]+\))?(,|$) ]] || fail "Depends lacks $library: $depends"
done
[[ $depends == *qt6-qpa-plugins* ]] || fail "Depends lacks the Qt display plug-ins: $depends"
[[ $(dpkg-deb -f "$deb" Package) == quavera && $(dpkg-deb -f "$deb" Version) == "$version" ]] ||
  fail "package name or version"

dpkg-deb -x "$deb" "$work/tree"
tree=$work/tree
expected=(
  usr/lib/quavera/Quavera.app/Quavera usr/lib/quavera/Quavera.app/Resources/play.png
  usr/lib/quavera/Decoders/Ardelio.bundle/Ardelio.so
  usr/lib/quavera/Visualizers/Spectrum.bundle/Spectrum.so
  usr/bin/ardelio usr/bin/quavera-library
  usr/share/applications/quavera.desktop
  usr/share/metainfo/org.quavera.Quavera.metainfo.xml
  usr/share/icons/hicolor/48x48/apps/quavera.png usr/share/icons/hicolor/scalable/apps/quavera.svg
  usr/share/man/man1/quavera.1.gz usr/share/man/man1/ardelio.1.gz
  usr/share/man/man1/quavera-library.1.gz
)
for file in "${expected[@]}"; do
  [[ -f $tree/$file ]] || fail "not in the package: /$file"
done
[[ $(readlink "$tree/usr/bin/quavera") == ../lib/quavera/Quavera.app/Quavera ]] ||
  fail "/usr/bin/quavera is no link to the application"
outside=$(cd "$tree" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[[ -z $outside ]] || fail "files outside /usr: $outside"
entry=$tree/usr/share/applications/quavera.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate: $entry"
grep -qxF "Exec=/usr/bin/quavera %U" "$entry" || fail "Exec is $(grep ^Exec= "$entry")"
grep -q '^MimeType=.*audio/mpeg;' "$entry" || fail "the entry names no audio types"
appstreamcli validate --no-net "$tree/usr/share/metainfo/org.quavera.Quavera.metainfo.xml" ||
  fail "appstreamcli validate"
for page in quavera ardelio quavera-library; do
  man -l "$tree/usr/share/man/man1/$page.1.gz" 2>&1 | grep -q . || fail "man page $page is empty"
done
echo "package $(basename "$deb"), Depends: $depends"
[[ $mode == install ]] || {
  echo "1 passed, 0 failed"
  exit 0
}

# A fresh Debian 12 root from the mirror this machine uses.
mirror=${QUAVERA_DEBIAN_MIRROR:-$(sed -n 's/^URIs: *\([^ ]*\/debian\)$/\1/p' \
  /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n1)}
mirror=${mirror:-http://deb.debian.org/debian}
root=$work/root
cache=()
[[ -n ${QUAVERA_DEBOOTSTRAP_CACHE:-} ]] && cache=(--cache-dir="$QUAVERA_DEBOOTSTRAP_CACHE")
if [[ -n ${QUAVERA_DEBIAN_ROOT_TEMPLATE:-} ]]; then
  [[ -x $QUAVERA_DEBIAN_ROOT_TEMPLATE/usr/bin/apt-get ]] || fail "no Debian root at $QUAVERA_DEBIAN_ROOT_TEMPLATE"
  cp -a "$QUAVERA_DEBIAN_ROOT_TEMPLATE" "$root"
else
  debootstrap --variant=minbase "${cache[@]}" bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    skip "debootstrap from $mirror failed: $(tail -n 3 "$work/debootstrap.log")"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/tmp/home LANG=C.UTF-8 "$@"; }
# Everything but what changes by itself (caches, logs, apt's and dpkg's own records).
snapshot() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./tmp -o -path ./var/cache -o -path ./var/log \
    -o -path ./var/lib/apt -o -path ./var/lib/dpkg -o -path ./run -o -path ./dev \) -prune -o -print |
    sort) >"$1"
}

in_root apt-get update -qq >"$work/apt.log" 2>&1 || fail "apt-get update: $(tail -n 5 "$work/apt.log")"
cp "$deb" "$root/tmp/"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "/tmp/$(basename "$deb")" >>"$work/apt.log" 2>&1 || fail "apt install: $(tail -n 20 "$work/apt.log")"
in_root dpkg -L quavera >"$work/owned"
snapshot "$work/installed"

[[ $(in_root quavera --version) == "Quavera $version" ]] || fail "quavera --version in the root"
status=0
in_root ardelio >/dev/null 2>&1 || status=$?
((status == 2)) || fail "ardelio without arguments ended with $status, not its usage error"
# ardelio decodes a TTA file to the samples it was made from.
sox -n -r 44100 -c 2 -b 16 "$work/tone.wav" synth 0.5 sine 440
"$QUAVERA_BUILD/bin/tta-encode" "$work/tone.wav" "$root/tmp/tone.tta" >/dev/null
in_root ardelio /tmp/tone.tta /tmp/decoded.wav >/dev/null || fail "ardelio failed in the root"
cmp <(sox "$work/tone.wav" -t raw -) <(sox "$root/tmp/decoded.wav" -t raw -) ||
  fail "ardelio's samples differ"
# The application starts from /usr/bin and runs until stopped.
mkdir -p "$root/tmp/home" "$root/tmp/runtime"
chmod 700 "$root/tmp/runtime"
status=0
in_root env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp/runtime QUAVERA_AUDIO=null \
  timeout 8 quavera >"$work/app.log" 2>&1 || status=$?
((status == 124)) || fail "Quavera ended with $status in the root: $(cat "$work/app.log")"

in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq quavera >>"$work/apt.log" 2>&1 ||
  fail "apt purge: $(tail -n 5 "$work/apt.log")"
snapshot "$work/removed"
# What removal took away is exactly what the package owned (its files and its own
# folders); nothing else changed.
comm -23 "$work/installed" "$work/removed" >"$work/taken"
comm -13 "$work/installed" "$work/removed" >"$work/added"
[[ ! -s $work/added ]] || fail "removal added: $(head "$work/added")"
while read -r path; do
  if [[ (-e $root$path || -L $root$path) && ! -d $root$path ]]; then
    fail "left behind: $path"
  fi
done <"$work/owned"
while read -r path; do
  grep -qxF "${path#.}" "$work/owned" || fail "removal took ${path#.}, which the package does not own"
done <"$work/taken"
left=$(cd "$root" && find usr/lib/quavera usr/share/metainfo/org.quavera.Quavera.metainfo.xml \
  usr/bin/quavera 2>/dev/null || true)
[[ -z $left ]] || fail "left behind: $left"
echo "installed with apt into a Debian 12 root at $root from $mirror, ran, removed cleanly"
echo "1 passed, 0 failed"
