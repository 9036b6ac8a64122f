/*
 * Condenses the rows of one cell into a SimSummary: a list of named figures, shares per mission
 * and curves per minute of play. Everything is computed from the rows alone, through small helpers
 * that return 0 where there is nothing to divide by. The figures keep the order in which summarize
 * adds them, and summary_csv writes them in that order. The report and its page find figures by
 * name, so renaming one here breaks the lookup there.
 */
#include "app/sim_summary.h"

#include <algorithm>
#include <cstdio>

#include "core/keys.h"

namespace gb {

namespace {

double share(std::size_t part, std::size_t whole) {
  return whole == 0 ? 0 : static_cast<double>(part) / static_cast<double>(whole);
}

double mean_of(const std::vector<SimRow>& rows, SimCount c) {
  double sum = 0;
  for (const SimRow& r : rows) sum += static_cast<double>(r[c]);
  return rows.empty() ? 0 : sum / static_cast<double>(rows.size());
}

// Divides total by total, so players with more sessions weigh more. One player with 2 ads in 1
// session and another with none in 3 give 2 / 4 = 0.5, not the mean of their own rates, which is
// 1.
double per_session(const std::vector<SimRow>& rows, SimCount c) {
  double sum = 0, sessions = 0;
  for (const SimRow& r : rows) {
    sum += static_cast<double>(r[c]);
    sessions += static_cast<double>(r[SimCount::Sessions]);
  }
  return sessions == 0 ? 0 : sum / sessions;
}

// Covers buyers only; a result of 0 can also mean that nobody bought. For 10, 20, 60 and 100 the
// two middle values give (20 + 60) / 2 = 40.
double median_first_purchase(const std::vector<SimRow>& rows) {
  std::vector<std::int64_t> times;
  for (const SimRow& r : rows)
    if (r.first_purchase_seconds) times.push_back(*r.first_purchase_seconds);
  if (times.empty()) return 0;
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  return n % 2 == 1
             ? static_cast<double>(times[n / 2])
             : (static_cast<double>(times[n / 2 - 1]) + static_cast<double>(times[n / 2])) / 2;
}

}  // namespace

std::string sim_number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

SimSummary summarize(int cell, const std::string& label, const std::vector<SimRow>& rows) {
  SimSummary s;
  s.cell = cell;
  s.label = label;
  auto add = [&](std::string name, double value) {
    s.figures.emplace_back(std::move(name), value);
  };
  add("players", static_cast<double>(rows.size()));
  std::size_t bought = 0, bought_30 = 0;
  for (const SimRow& r : rows) {
    bought += r.first_purchase_seconds ? 1 : 0;
    // The limit is inclusive: a purchase at 1800 seconds counts, one at 1801 does not.
    bought_30 += r.first_purchase_seconds && *r.first_purchase_seconds <= 30 * 60 ? 1 : 0;
  }
  add("share_bought", share(bought, rows.size()));
  add("share_bought_within_30_minutes", share(bought_30, rows.size()));
  add("median_first_purchase_seconds", median_first_purchase(rows));
  // Robots are known by their 1-based carousel position, the same numbers the rows list, so the
  // loop starts at 1.
  for (int robot = 1; robot <= keys::kRobotCount; ++robot) {
    std::size_t owning = 0;
    for (const SimRow& r : rows)
      owning += std::find(r.robots.begin(), r.robots.end(), robot) != r.robots.end() ? 1 : 0;
    add("share_owning_robot_" + std::to_string(robot), share(owning, rows.size()));
  }
  const auto& names = sim_count_names();
  for (std::size_t i = 0; i < kSimCounts; ++i)
    add(std::string("mean_") + names[i], mean_of(rows, static_cast<SimCount>(i)));
  // Sums the four sources of income; CoinsSpent is left out, so this is not a balance.
  const double coins = mean_of(rows, SimCount::CoinsKills) + mean_of(rows, SimCount::CoinsWins) +
                       mean_of(rows, SimCount::CoinsFails) + mean_of(rows, SimCount::CoinsRewards);
  add("mean_coins_earned", coins);
  double sessions = 0;
  for (const SimRow& r : rows) sessions += static_cast<double>(r[SimCount::Sessions]);
  // The mean times the number of rows restores the total: a mean of 300 over 2 players with 6
  // sessions in all gives 600 / 6 = 100.
  add("coins_earned_per_session",
      sessions == 0 ? 0 : coins * static_cast<double>(rows.size()) / sessions);
  // Runs over the enum by value, so any count placed between AdsBanner and AdsSecond gains a
  // per-session figure.
  for (std::size_t i = static_cast<std::size_t>(SimCount::AdsBanner);
       i <= static_cast<std::size_t>(SimCount::AdsSecond); ++i)
    add(std::string(names[i]) + "_per_session", per_session(rows, static_cast<SimCount>(i)));
  double fullscreen = 0;
  // Banners and the two per-network counts are left out. All terms share one divisor, so adding
  // the rates equals the rate of the sum.
  for (SimCount c :
       {SimCount::AdsInterstitial, SimCount::AdsRewarded, SimCount::AdsRewardedInterstitial,
        SimCount::AdsAppOpen, SimCount::AdsSecondInterstitial, SimCount::AdsSecondRewarded})
    fullscreen += per_session(rows, c);
  add("fullscreen_ads_per_session", fullscreen);

  for (int k = 1; k <= keys::kMissionCount; ++k) {
    std::size_t reached = 0, won = 0;
    for (const SimRow& r : rows) {
      // MissionsReached is the highest mission started, so a row with 3 counts for missions 1, 2
      // and 3. The won share is about how many were won, not which: entry k is the share of
      // players with at least k wins.
      reached += r[SimCount::MissionsReached] >= k ? 1 : 0;
      won += r[SimCount::MissionsWon] >= k ? 1 : 0;
    }
    s.reached_share.push_back(share(reached, rows.size()));
    s.won_share.push_back(share(won, rows.size()));
  }
  std::size_t minutes = 0;
  for (const SimRow& r : rows) minutes = std::max(minutes, r.coins_by_minute.size());
  // Minute m ends at 60 * (m + 1) seconds, inclusive, so index 29 covers purchases up to 1800
  // seconds, as the 30-minute share does.
  for (std::size_t m = 0; m < minutes; ++m) {
    double sum = 0;
    std::size_t by = 0;
    for (const SimRow& r : rows) {
      sum += m < r.coins_by_minute.size() ? static_cast<double>(r.coins_by_minute[m]) : 0;
      by += r.first_purchase_seconds &&
                    *r.first_purchase_seconds <= static_cast<std::int64_t>(60 * (m + 1))
                ? 1
                : 0;
    }
    s.coins_by_minute.push_back(rows.empty() ? 0 : sum / static_cast<double>(rows.size()));
    s.bought_by_minute.push_back(share(by, rows.size()));
  }
  return s;
}

std::string summary_csv(const SimSummary& summary) {
  std::string out = "figure,value\n";
  for (const auto& [name, value] : summary.figures) out += name + "," + sim_number(value) + "\n";
  // Mission numbers start at 1 and the vectors at 0, hence k + 1 in the names.
  for (std::size_t k = 0; k < summary.reached_share.size(); ++k)
    out += "share_reached_mission_" + std::to_string(k + 1) + "," +
           sim_number(summary.reached_share[k]) + "\n";
  for (std::size_t k = 0; k < summary.won_share.size(); ++k)
    out += "share_won_" + std::to_string(k + 1) + "_missions," + sim_number(summary.won_share[k]) +
           "\n";
  return out;
}

}  // namespace gb
