#pragma once
// One playthrough's results as a CSV row, and the reading of such rows back: shards are joined
// and reports are made from the rows alone, so a merged run equals a single one.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gb {

// The counted results, in the order of their columns.
enum class SimCount {
  MissionsReached,  // the highest mission started
  MissionsWon,      // missions stored as completed
  Deaths,
  CoinsKills,
  CoinsWins,
  CoinsFails,
  CoinsRewards,
  CoinsSpent,
  RobotsOwned,
  AdsBanner,
  AdsInterstitial,
  AdsRewarded,
  AdsRewardedInterstitial,
  AdsAppOpen,
  AdsSecondInterstitial,
  AdsSecondRewarded,
  AdsPrimary,
  AdsSecond,
  RewardedViews,
  AnalyticsEvents,
  Sessions,
  Count_
};
inline constexpr std::size_t kSimCounts = static_cast<std::size_t>(SimCount::Count_);

// The column name of each count.
const std::array<const char*, kSimCounts>& sim_count_names();

struct SimRow {
  int cell = 0;    // 1-based
  int player = 0;  // 1-based within the cell
  std::uint32_t seed = 0;
  std::string profile;
  std::array<std::int64_t, kSimCounts> counts{};
  std::vector<std::int64_t> robots;  // carousel positions (1-based) of the robots owned at the end
  std::optional<std::int64_t> first_purchase_seconds;  // of play, when a robot was bought
  std::vector<std::int64_t> coins_by_minute;           // coins earned by the end of each minute

  std::int64_t& operator[](SimCount c) { return counts[static_cast<std::size_t>(c)]; }
  std::int64_t operator[](SimCount c) const { return counts[static_cast<std::size_t>(c)]; }
  bool operator<(const SimRow& o) const {
    return cell != o.cell ? cell < o.cell : player < o.player;
  }
};

std::string sim_row_header();
std::string sim_row_csv(const SimRow& row);  // without the line break
// Parses a line written by sim_row_csv; nullopt, with `error` set, for anything else.
std::optional<SimRow> parse_sim_row(const std::string& line, std::string& error);

}  // namespace gb
