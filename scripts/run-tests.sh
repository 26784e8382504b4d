#!/usr/bin/env bash
# Runs every test of a built tree. The GUI tests need an X server: the one
# named by PYM_TEST_DISPLAY when it is set, otherwise an Xvfb that each test
# program starts for itself, with the window manager whose command line
# PYM_TEST_WINDOW_MANAGER holds when it is set (scripts/test-under-load.sh
# sets openbox).
set -euo pipefail
build_dir=${1:-build}
jobs=${JOBS:-$(nproc)}
export SDL_AUDIODRIVER=dummy
export GDK_BACKEND=x11
export NO_AT_BRIDGE=1
cd "$build_dir"

if [ -n "${PYM_TEST_DISPLAY:-}" ]; then
  echo "GUI tests on the X display given in PYM_TEST_DISPLAY: $PYM_TEST_DISPLAY"
  export DISPLAY=$PYM_TEST_DISPLAY
else
  # Each GUI test program starts an Xvfb of its own: on one shared server
  # without a window manager the keyboard follows the pointer, and the real
  # pointer moves and clicks of tests run side by side would reach each
  # other's windows.
  echo "GUI tests: each test program on an Xvfb of its own"
  unset DISPLAY
fi
ctest --output-on-failure -j "$jobs" --timeout 600
