/*
 * Turns a list of section times into benchmark counters. report_worst_since reads the tail of the
 * list and leaves its order alone, while report_frame_spread covers the whole list and sorts it in
 * place. The latter then times equally many stretches of `spin`, sized by spin_rounds_for to match
 * the median section, and reports the longest as the machine's noise.
 */
#include "bench/frame_spread.h"

#include <algorithm>
#include <chrono>

namespace gb::bench {

namespace {

using Clock = std::chrono::steady_clock;

std::uint64_t spin(std::uint64_t rounds) {
  std::uint64_t x = 1;
  for (std::uint64_t i = 0; i < rounds; ++i) {
    // Each step needs the previous x, and DoNotOptimize keeps the compiler from folding the loop
    // away.
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    benchmark::DoNotOptimize(x);
  }
  return x;
}

// Rounds of `spin` that take about `ns`, measured on this machine now.
std::uint64_t spin_rounds_for(double ns) {
  constexpr std::uint64_t kProbe = 1 << 20;
  const auto begin = Clock::now();
  benchmark::DoNotOptimize(spin(kProbe));
  const double per_round =
      std::chrono::duration<double, std::nano>(Clock::now() - begin).count() / double(kProbe);
  // Adding 1 keeps at least one round: 1000 ns at 0.5 ns a round gives 2001. A probe that measured
  // no time also gives 1.
  return per_round > 0 ? static_cast<std::uint64_t>(ns / per_round) + 1 : 1;
}

double machine_noise_max_ns(std::size_t sections, double section_ns) {
  const std::uint64_t rounds = spin_rounds_for(section_ns);
  double noise = 0;
  for (std::size_t i = 0; i < sections; ++i) {
    const auto begin = Clock::now();
    benchmark::DoNotOptimize(spin(rounds));
    const auto end = Clock::now();
    noise = std::max(noise, std::chrono::duration<double, std::nano>(end - begin).count());
  }
  return noise;
}

double over_100us(std::vector<double>::const_iterator first,
                  std::vector<double>::const_iterator last) {
  return static_cast<double>(std::count_if(first, last, [](double t) { return t > 1e5; }));
}

}  // namespace

void report_worst_since(benchmark::State& state, const std::vector<double>& ns, std::size_t from,
                        const std::string& prefix) {
  // A `from` past the end is clamped, leaving an empty range that reports 0 for both counters.
  const auto first = ns.begin() + static_cast<std::ptrdiff_t>(std::min(from, ns.size()));
  const double worst = first == ns.end() ? 0.0 : *std::max_element(first, ns.end());
  state.counters[prefix + "_max_us"] = worst / 1e3;
  state.counters[prefix + "_over_100us"] = over_100us(first, ns.end());
}

void report_frame_spread(benchmark::State& state, std::vector<double>& ns) {
  if (ns.empty()) return;
  // Where the worst frame fell, in timed order, before the times are sorted.
  const auto worst = std::max_element(ns.begin(), ns.end());
  state.counters["max_at"] = static_cast<double>(worst - ns.begin());
  state.counters["over_100us"] = over_100us(ns.begin(), ns.end());
  std::sort(ns.begin(), ns.end());
  // The index is cut down to a whole number: for 1000 times, 0.99 * 999 = 989.01 picks ns[989].
  auto at = [&](double q) { return ns[static_cast<std::size_t>(q * double(ns.size() - 1))] / 1e3; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["p999_us"] = at(0.999);
  state.counters["max_us"] = ns.back() / 1e3;
  state.counters["noise_max_us"] = machine_noise_max_ns(ns.size(), ns[ns.size() / 2]) / 1e3;
}

}  // namespace gb::bench
