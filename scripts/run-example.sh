#!/usr/bin/env bash
# Builds gearbots and plays the example mission from its briefing to its completion screen,
# printing the trace of everything the game did.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target gearbots
./build/gearbots run --trace examples/first_mission.play
