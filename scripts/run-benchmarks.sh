#!/usr/bin/env bash
# Runs every benchmark program of a built tree. Each prints its figures and,
# where it has one, its goal: "met" or "over goal". A figure over its goal is
# a result, not a failure; a benchmark that fails or crashes fails the run,
# after every other benchmark has run.
set -uo pipefail
build_dir=${1:-build}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed=()
over_goal=()
for program in "$build_dir"/bench/*/bench_*; do
  [ -x "$program" ] || continue
  name=$(basename "$program")
  echo "== $name"
  # Line-buffered, so that a crash loses none of the figures printed before it.
  if ! stdbuf -oL "$program" 2>&1 | tee "$log"; then
    failed+=("$name")
  fi
  if grep -q "over goal" "$log"; then
    over_goal+=("$name")
  fi
done
echo "== summary"
echo "over goal: ${over_goal[*]:-none}"
echo "failed: ${failed[*]:-none}"
[ ${#failed[@]} -eq 0 ]
