#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS
# (default 60) on its corpus; any crash or sanitizer report fails the run.
set -euo pipefail
seconds=${FUZZ_SECONDS:-60}
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPYM_FUZZ=ON >/dev/null
targets=$(cd fuzz && for d in */; do [ -f "$d/CMakeLists.txt" ] && echo "fuzz_${d%/}"; done)
[ -n "$targets" ] || { echo "no fuzz targets"; exit 0; }
cmake --build "$build_dir" -j "$(nproc)" --target $targets
for target in $targets; do
  name=${target#fuzz_}
  corpus=$(mktemp -d)
  [ -d "fuzz/$name/corpus" ] && cp -r "fuzz/$name/corpus/." "$corpus/"
  echo "== $target for ${seconds}s"
  "$build_dir/fuzz/$name/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$corpus"
  rm -rf "$corpus"
done
