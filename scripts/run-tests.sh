#!/usr/bin/env bash
# Runs every test of a built tree. The GUI tests need an X server: the one
# named by PYM_TEST_DISPLAY when it is set (under that display's own window
# manager, if any), otherwise an Xvfb that each test program starts for
# itself, under the window manager PYM_TEST_WINDOW_MANAGER names: openbox
# (the default), fluxbox, icewm or none.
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
  # other's windows. A user's desktop has a window manager, and so has each.
  export PYM_TEST_WINDOW_MANAGER=${PYM_TEST_WINDOW_MANAGER:-openbox}
  echo "GUI tests: each test program on an Xvfb of its own, window manager: $PYM_TEST_WINDOW_MANAGER"
  unset DISPLAY
fi
ctest --output-on-failure -j "$jobs" --timeout 600
