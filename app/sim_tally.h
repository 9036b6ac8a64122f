#pragma once
// Counting what a playthrough's commands made the game do, from their trace lines: coins by
// source, ads by kind and network, rewarded views, analytics events.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "app/sim_row.h"
#include "platform/log.h"

namespace gb {

class SimTally {
 public:
  explicit SimTally(SimRow& row) : row_(row) {}

  // The trace lines of one command. `kills` is how many enemies the game counted as killed
  // during it; `new_process` says the command started a process, which shows no ad yet.
  // `played_seconds` is the game time when the command ended.
  void command(std::span<const TraceLine> lines, int kills, bool new_process,
               double played_seconds);
  // The hero died: the failure's pay comes once the kills around it are paid.
  void hero_died() { death_pending_ = true; }

  std::int64_t earned() const { return earned_; }

 private:
  void coins(std::int64_t balance, std::span<const TraceLine> lines, std::size_t at,
             double played_seconds);
  void ad_line(std::string_view text);

  SimRow& row_;
  std::int64_t balance_ = 0;
  std::int64_t earned_ = 0;
  int kills_left_ = 0;  // kills of the running command not yet matched to their pay
  bool reward_on_screen_ = false;
  bool death_pending_ = false;
};

// The whole number that is all of `text` after `prefix`; nullopt when there is none.
std::optional<std::int64_t> number_after(std::string_view text, std::string_view prefix);

}  // namespace gb
