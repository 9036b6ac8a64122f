#pragma once
// `gearbots simulate`: many simulated players, each a fresh game driven by a behaviour
// profile, on local cores or in deterministic shards; their rows, per-cell summaries and an
// HTML report; shards merged into exactly one run's output; any row replayed as a script.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace gb {

struct SimulateOptions {
  int players = 10;     // per cell
  double minutes = 30;  // of game time per playthrough
  std::uint32_t seed = 0;
  std::vector<std::filesystem::path> profiles;  // empty: the shipped ones
  std::optional<std::filesystem::path> grid;
  int jobs = 0;   // 0: every core
  int shard = 1;  // K of N
  int shards = 1;
  std::filesystem::path out;
  bool progress = false;  // a progress line on `err`
};

// Exit statuses as `gearbots run`: 0 done, 2 bad input or a failed playthrough.
int run_simulate(const SimulateOptions& options, std::ostream& out, std::ostream& err);
int merge_simulations(const std::vector<std::filesystem::path>& shards,
                      const std::filesystem::path& out, std::ostream& out_text, std::ostream& err);
// Writes the playthrough of row `row` (1 = the first after the header) of DIR's
// playthroughs.csv as a scenario script to `out`.
int replay_simulation(const std::filesystem::path& dir, int row, std::ostream& out,
                      std::ostream& err);

// "K/N" into shard and shards; false when it is not 1 <= K <= N.
bool parse_shard(const std::string& text, int& shard, int& shards);

}  // namespace gb
