#!/usr/bin/env bash
# Runs every test of a built tree; GUI tests need an X server, so the whole
# run goes under xvfb-run with one server per test program.
set -euo pipefail
build_dir=${1:-build}
jobs=${JOBS:-$(nproc)}
export SDL_AUDIODRIVER=dummy
export GDK_BACKEND=x11
export NO_AT_BRIDGE=1
cd "$build_dir"
xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure -j "$jobs" --timeout 600
