#pragma once
// The spread of separately timed sections (frames, writes), as benchmark counters: p50, p99, p99.9,
// the worst, where it fell and how many passed 100 us. Beside them `noise_max_us`, the
// machine's own worst case in the same run: as many timed sections of plain arithmetic, each as
// long as the median section. A worst section near it says more about the machine than about
// the code.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

namespace gb::bench {

// Sorts `ns` (nanoseconds per section, in timed order).
void report_frame_spread(benchmark::State& state, std::vector<double>& ns);

// The worst of the sections from `from` on and how many of them passed 100 us, as
// `<prefix>_max_us` and `<prefix>_over_100us`: for a stretch of the run on its own. Call it
// before the spread, which sorts.
void report_worst_since(benchmark::State& state, const std::vector<double>& ns, std::size_t from,
                        const std::string& prefix);

}  // namespace gb::bench
