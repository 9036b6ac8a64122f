#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (scenario parser, content readers, store opener) and
# runs each for SECONDS (default 10) from the committed seed corpus. New inputs it finds stay in
# build-fuzz/corpus/; a crashing input is written to build-fuzz/ and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGEARBOTS_FUZZ=ON > /dev/null
cmake --build build-fuzz -j "$(nproc)"
for target in script_parser content store_open; do
  mkdir -p "build-fuzz/corpus/$target"
  echo "fuzzing $target for ${seconds}s"
  log="build-fuzz/$target.log"
  if ! ./build-fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -max_len=16384 \
      -print_final_stats=1 -artifact_prefix="build-fuzz/$target-" \
      "build-fuzz/corpus/$target" "fuzz/corpus/$target" > "$log" 2>&1; then
    tail -n 40 "$log"
    exit 1
  fi
  grep -E '^stat::number_of_executed_units' "$log"
done
