#!/usr/bin/env bash
# Runs every test of a built tree. The GUI tests need an X server: the one
# named by PYM_TEST_DISPLAY when it is set (scripts/test-under-load.sh gives
# one with a window manager), otherwise an Xvfb of this run's own that every
# test program shares.
set -euo pipefail
build_dir=${1:-build}
jobs=${JOBS:-$(nproc)}
source "$(dirname "$0")/xserver.sh"
export SDL_AUDIODRIVER=dummy
export GDK_BACKEND=x11
export NO_AT_BRIDGE=1
cd "$build_dir"

if [ -n "${PYM_TEST_DISPLAY:-}" ]; then
  echo "GUI tests on the X display given in PYM_TEST_DISPLAY: $PYM_TEST_DISPLAY"
  export DISPLAY=$PYM_TEST_DISPLAY
else
  folder=$(mktemp -d)
  trap 'kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null; rm -rf "$folder"' EXIT
  start_xvfb "$folder"
  echo "GUI tests on an Xvfb of their own: $XVFB_DISPLAY"
  export DISPLAY=$XVFB_DISPLAY
fi
ctest --output-on-failure -j "$jobs" --timeout 600
