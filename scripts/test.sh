#!/usr/bin/env bash
# Builds gearbots twice and runs every test of each build (unit tests, scenario scripts and the
# README's example), in this order: the plain build's tests, a short run of each fuzz target,
# then the tests under AddressSanitizer and UndefinedBehaviorSanitizer, so the run ends with
# ctest's own summary line of the sanitized build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

# Runs the tests of one build and ends its part with ctest's own summary line, printed once;
# a skipped test is listed with the reason it gave.
run_tests() {
  local label=$1 dir=$2
  shift 2
  echo "== Tests of the $label build ($dir)"
  local status summary='^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+'
  # ctest's summary is held back until the skipped tests have been listed.
  set +e
  env "$@" ctest --test-dir "$dir" -j "$jobs" --output-on-failure |
    tee "$dir/ctest-output.txt" | grep -v -E "$summary"
  status=${PIPESTATUS[0]}
  set -e
  local name reason
  while read -r name; do
    reason=$(awk -v name="$name" '
      index($0, " Test: ") && substr($0, index($0, " Test: ") + 7) == name { inside = 1 }
      inside && /: Skipped$/ { getline; print; exit }' "$dir/Testing/Temporary/LastTest.log")
    echo "== $label build: skipped $name: ${reason:-no reason given}"
  done < <(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$dir/ctest-output.txt")
  grep -E "$summary" "$dir/ctest-output.txt" || echo "$label build: ctest gave no summary"
  return "$status"
}

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
run_tests plain build

bash scripts/fuzz.sh 10

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DGEARBOTS_SANITIZE=ON -DGEARBOTS_BENCH=OFF
cmake --build build-sanitize -j "$jobs"
run_tests "sanitized (ASan+UBSan)" build-sanitize \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
