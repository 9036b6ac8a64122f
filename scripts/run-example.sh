#!/usr/bin/env bash
# Builds gearbots and plays the example mission from its briefing to its completion screen,
# printing the trace of everything the game did.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
mkdir -p build
echo "Building gearbots (log: build/build.log) ..."
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build build -j "$(nproc)" --target gearbots; } > build/build.log 2>&1; then
  cat build/build.log
  exit 1
fi
./build/gearbots run --trace examples/first_mission.play
