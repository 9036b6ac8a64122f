// Stored writes and reads on the file store. Each write is timed on its own, so the counters
// show the spread beside the mean; the back-to-back writes also show how large the journal
// grew. The file lives under $TMPDIR (or /tmp).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/frame_spread.h"
#include "platform/headless/sqlite_store.h"

namespace gb {
namespace {

// The keys a mission writes, so the table has the game's shape.
const std::array<std::string, 8> kKeys = {"Score",  "CurrentLevel", "Level1", "Level2",
                                          "Level3", "itemT1",       "itemT2", "Tutorial"};

void BM_StoreWrite(benchmark::State& state) {
  bench::BenchFolder folder;
  SqliteStore store(folder.path() / "settings.db");
  std::vector<double> ns;
  ns.reserve(static_cast<std::size_t>(state.max_iterations));
  std::int32_t value = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    store.set_int(kKeys[static_cast<std::size_t>(value) % kKeys.size()], value);
    const auto end = std::chrono::steady_clock::now();
    ns.push_back(std::chrono::duration<double, std::nano>(end - begin).count());
    ++value;
  }
  bench::report_frame_spread(state, ns);
}
BENCHMARK(BM_StoreWrite)->Iterations(50000)->Unit(benchmark::kMicrosecond);

// The journal's file never shrinks while the store is open: starting the journal afresh writes
// it again from its beginning. Its size before the store closes is the most it ever held.
double journal_mib(const std::filesystem::path& store) {
  std::error_code error;
  const auto bytes = std::filesystem::file_size(store.string() + "-wal", error);
  return error ? 0.0 : static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Writes that never pause, as a frame loop writing every frame makes them: the checkpointer
// never sees a quiet moment and bounds the journal by counting writes.
void BM_StoreBackToBackWrites(benchmark::State& state) {
  bench::BenchFolder folder;
  const auto path = folder.path() / "settings.db";
  SqliteStore store(path);
  std::vector<double> ns;
  ns.reserve(static_cast<std::size_t>(state.max_iterations));
  std::int32_t value = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    store.set_int("Score", ++value);
    const auto end = std::chrono::steady_clock::now();
    ns.push_back(std::chrono::duration<double, std::nano>(end - begin).count());
  }
  state.counters["journal_peak_mib"] = journal_mib(path);
  state.counters["journal_restarts"] = static_cast<double>(store.journal_restarts());
  bench::report_frame_spread(state, ns);
}
BENCHMARK(BM_StoreBackToBackWrites)->Iterations(1'000'000)->Unit(benchmark::kMicrosecond);

void BM_StoreRead(benchmark::State& state) {
  bench::BenchFolder folder;
  SqliteStore store(folder.path() / "settings.db");
  for (std::size_t i = 0; i < kKeys.size(); ++i) store.set_int(kKeys[i], static_cast<int>(i));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(store.get_int(kKeys[i++ % kKeys.size()], 0));
}
BENCHMARK(BM_StoreRead)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gb
