#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (only they and the libraries they
# link) and runs each for FUZZ_SECONDS (default 60) on a copy of its seed
# corpus, with the dictionary in its folder ("dict") when it has one; a crash,
# a hang or any sanitizer report fails the run. Each target's output and any
# failing input stay in <build dir>/artifacts/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
jobs=${JOBS:-$(nproc)}
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPYM_FUZZ=ON >/dev/null
cmake --build "$build_dir" -j "$jobs" --target fuzzers
# UndefinedBehaviorSanitizer only prints by default; stop at its first report.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
for dir in fuzz/*/; do
  name=$(basename "$dir")
  [ -f "$dir/CMakeLists.txt" ] || continue
  target=fuzz_$name
  artifacts=$build_dir/artifacts/$target
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
  corpus=$(mktemp -d)
  [ -d "$dir/corpus" ] && cp -r "$dir/corpus/." "$corpus/"
  dictionary=()
  [ -f "$dir/dict" ] && dictionary=(-dict="$dir/dict")
  echo "== $target for ${seconds}s"
  status=0
  "$build_dir/fuzz/$name/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/" "${dictionary[@]}" "$corpus" >"$artifacts/fuzz.log" 2>&1 || status=$?
  rm -rf "$corpus"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$artifacts/fuzz.log"
    echo "$target failed (exit $status): output in $artifacts/fuzz.log, failing input in $artifacts/"
    exit 1
  fi
  grep -E '^Done [0-9]+ runs' "$artifacts/fuzz.log" || true
done
