#!/usr/bin/env bash
# Builds gearbots twice (plain, then under AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs every test of each build: unit tests, scenario scripts and the README's example;
# each fuzz target gets a short run before the sanitized tests, so the run ends with their
# summary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

# Runs the tests of one build and ends with its summary, named after the build; a skipped
# test is listed with the reason it gave.
run_tests() {
  local label=$1 dir=$2
  shift 2
  echo "== Tests of the $label build ($dir)"
  local status=0
  env "$@" ctest --test-dir "$dir" -j "$jobs" --output-on-failure | tee "$dir/ctest-output.txt" ||
    status=$?
  echo "== $label build: $(grep -E 'tests passed' "$dir/ctest-output.txt" || echo 'no summary')"
  local name reason
  while read -r name; do
    reason=$(awk -v name="$name" '
      index($0, " Test: ") && substr($0, index($0, " Test: ") + 7) == name { inside = 1 }
      inside && /: Skipped$/ { getline; print; exit }' "$dir/Testing/Temporary/LastTest.log")
    echo "== $label build: skipped $name: ${reason:-no reason given}"
  done < <(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$dir/ctest-output.txt")
  # The test runner's own summary line closes each build's part.
  grep -E 'tests passed' "$dir/ctest-output.txt" || true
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
