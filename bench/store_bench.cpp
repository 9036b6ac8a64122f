// Stored writes and reads on the file store. Each write is timed on its own, so the counters
// show the spread (p50, p99, max) beside the mean. The file lives under $TMPDIR (or /tmp).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/sqlite_store.h"

namespace gb {
namespace {

namespace fs = std::filesystem;

class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "gearbots-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  ~BenchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  fs::path file() const { return path_ / "settings.db"; }

 private:
  fs::path path_;
};

// The keys a mission writes, so the table has the game's shape.
const std::array<std::string, 8> kKeys = {"Score",  "CurrentLevel", "Level1", "Level2",
                                          "Level3", "itemT1",       "itemT2", "Tutorial"};

void report_spread(benchmark::State& state, std::vector<double>& ns) {
  if (ns.empty()) return;
  std::sort(ns.begin(), ns.end());
  auto at = [&](double q) { return ns[static_cast<std::size_t>(q * double(ns.size() - 1))] / 1e3; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["p999_us"] = at(0.999);
  state.counters["max_us"] = ns.back() / 1e3;
}

void BM_StoreWrite(benchmark::State& state) {
  BenchFolder folder;
  SqliteStore store(folder.file());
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
  report_spread(state, ns);
}
BENCHMARK(BM_StoreWrite)->Iterations(50000)->Unit(benchmark::kMicrosecond);

void BM_StoreRead(benchmark::State& state) {
  BenchFolder folder;
  SqliteStore store(folder.file());
  for (std::size_t i = 0; i < kKeys.size(); ++i) store.set_int(kKeys[i], static_cast<int>(i));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(store.get_int(kKeys[i++ % kKeys.size()], 0));
}
BENCHMARK(BM_StoreRead)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gb
