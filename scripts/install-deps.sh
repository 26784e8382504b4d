#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing PYM need.
# Only packages that are missing are installed, so a second run is quick and offline.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build ccache pkg-config lld
  # windows, dialogs, XRC compiler
  libwxgtk3.2-dev wx-common
  # OpenGL, GLU
  libgl1-mesa-dev libglu1-mesa-dev
  # the X input extension: the program hears every mouse press, frames included
  libxi-dev
  # network, JSON, regular expressions, MD5, sound, secret store
  libcurl4-openssl-dev nlohmann-json3-dev libre2-dev libabsl-dev libssl-dev libsdl2-dev
  libsecret-1-dev
  # the font files the build draws the bitmap fonts from, by path, and the
  # library that reads them (a build step only; the program needs neither)
  fonts-liberation xfonts-base libfreetype-dev
  # tests: unit tests, fuzzing, GUI tests and screenshots, the protocol test peer
  libgtest-dev libgmock-dev clang libclang-rt-14-dev
  xvfb xauth imagemagick xdotool python3 openssl
  # gdb: a GUI test that hangs shows where its threads stand
  gdb
  # dbus-launch, as on most desktops: the toolkit would start a session bus
  # through it, and the GUI test programs must end the same with it there
  dbus-x11
  # setfacl, for the tests that a replaced file keeps its access control list
  acl
  # the window managers the GUI tests run under, xprop to look at their
  # frames, and xrandr to give the test screen another size
  openbox fluxbox icewm jwm fvwm3 x11-utils x11-xserver-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
