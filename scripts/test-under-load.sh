#!/usr/bin/env bash
# Runs the whole `make test` the way a controller's busy desktop would meet
# it: every core kept busy by a CPU-bound job of this script's own, and each
# GUI test program on an Xvfb of its own under a window manager, as in
# `make test` (one program to a desktop, as a user runs it: programs side by
# side under one window manager would take the keyboard focus from each
# other). CI runs the plain `make test`; run this one before a change lands.
#
#   scripts/test-under-load.sh [make arguments, e.g. JOBS=2]
#
# LOAD_JOBS busy jobs (default: one per core this shell may run on); each one
# also stops by itself after LOAD_SECONDS (default 3 hours), so that none is
# left behind if this script is killed. LOAD_JOBS=0 leaves out the load.
# WINDOW_MANAGER=openbox (the default), fluxbox or icewm names the window
# manager of each GUI test program's Xvfb; none leaves it out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

busy_jobs=${LOAD_JOBS:-$(nproc)}
busy_seconds=${LOAD_SECONDS:-10800}
window_manager=${WINDOW_MANAGER:-openbox}
children=()
stop_children() {
  local pid
  for pid in "${children[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
}
trap stop_children EXIT
trap 'exit 130' INT TERM

case "$window_manager" in
  openbox | fluxbox | icewm)
    command -v "$window_manager" >/dev/null || { echo "$window_manager is not installed" >&2; exit 2; } ;;
  none) ;;
  *)
    echo "WINDOW_MANAGER must be openbox, fluxbox, icewm or none, not '$window_manager'" >&2
    exit 2 ;;
esac
unset PYM_TEST_DISPLAY
export PYM_TEST_WINDOW_MANAGER=$window_manager

for ((i = 0; i < busy_jobs; i++)); do
  bash -c 'end=$((SECONDS + $1)); while ((SECONDS < end)); do :; done' busy "$busy_seconds" &
  children+=("$!")
done

echo "make test with $busy_jobs busy jobs, GUI tests on Xvfb servers of their own, window manager: $window_manager"
make test "$@"
