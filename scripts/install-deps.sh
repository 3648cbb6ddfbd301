#!/usr/bin/env bash
# Installs every Debian 12 package Quavera needs to build, run and test.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ ccache pkg-config clang libclang-rt-14-dev clang-format git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins libgl-dev
  qt6-image-formats-plugins
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev
  libpulse-dev libpugixml-dev libfftw3-dev libsqlite3-dev libtag1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # scrobbling secrets in the desktop keyring, and a keyring for its tests
  libsecret-1-dev gnome-keyring
  # running under a display server, fonts, screenshots
  xvfb xauth x11-utils xdotool fonts-dejavu-core imagemagick openbox wmctrl
  # fixtures, peers and test servers
  sox libsox-fmt-all lame flac wavpack musepack-tools espeak-ng ffmpeg
  pulseaudio pulseaudio-utils dbus dbus-x11 libglib2.0-bin
  python3 python3-mutagen libplist-dev libplist-utils time desktop-file-utils appstream
  # the Debian package: dependencies by dpkg-shlibdeps (which needs file), a fresh root for
  # its install test, man -l for its pages
  dpkg-dev debootstrap file man-db
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
