// The floor under the file store's worst frame: a million single-row commits with SQLite alone,
// on the journal settings the store uses, each timed on its own. What this loop's worst case is,
// no stored write on the same disk can beat.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/frame_spread.h"

namespace gb {
namespace {

void exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db));
}

void BM_BareSqliteCommit(benchmark::State& state) {
  const bench::BenchFolder folder;
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  if (sqlite3_open((folder.path() / "floor.db").c_str(), &db) != SQLITE_OK) {
    state.SkipWithError("cannot open the database");
  } else {
    exec(db, "PRAGMA journal_mode = WAL");
    exec(db, "PRAGMA synchronous = NORMAL");
    sqlite3_wal_autocheckpoint(db, 0);
    exec(db,
         "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
         "STRICT, WITHOUT ROWID");
    sqlite3_prepare_v2(db,
                       "INSERT INTO settings (key, value) VALUES ('BenchCounter', ?1) "
                       "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                       -1, &upsert, nullptr);
    std::vector<double> ns;
    ns.reserve(static_cast<std::size_t>(state.max_iterations));
    std::int64_t value = 0;
    for (auto _ : state) {
      const auto begin = std::chrono::steady_clock::now();
      sqlite3_bind_int64(upsert, 1, ++value);
      const int rc = sqlite3_step(upsert);
      sqlite3_reset(upsert);
      const auto end = std::chrono::steady_clock::now();
      if (rc != SQLITE_DONE) {
        state.SkipWithError(sqlite3_errmsg(db));
        break;
      }
      ns.push_back(std::chrono::duration<double, std::nano>(end - begin).count());
    }
    // Never folded in, its journal holds every commit: what the store's folding saves.
    std::error_code error;
    const auto journal = std::filesystem::file_size(folder.path() / "floor.db-wal", error);
    state.counters["journal_mib"] = error ? 0.0 : static_cast<double>(journal) / (1024.0 * 1024.0);
    bench::report_frame_spread(state, ns);
  }
  sqlite3_finalize(upsert);
  sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteCommit)->Iterations(1'000'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gb
