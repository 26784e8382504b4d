#!/usr/bin/env bash
# Runs every benchmark program of a built tree and prints what each measures.
set -euo pipefail
build_dir=${1:-build}
for program in "$build_dir"/bench/*/bench_*; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program"
done
