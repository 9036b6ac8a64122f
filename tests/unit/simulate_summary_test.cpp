// What the simulator's rows add up to, and the rows themselves as text.
#include <gtest/gtest.h>

#include "app/sim_row.h"
#include "app/sim_summary.h"

namespace gb {
namespace {

// Even-numbered players own robots 1 and 2, odd ones robot 1 alone. Coins scale with the player
// number, so players 1 to 4 average 250 in the first minute and 500 in the second.
SimRow row(int player, std::optional<std::int64_t> first_purchase, std::int64_t reached,
           std::int64_t sessions, std::int64_t interstitials) {
  SimRow r;
  r.cell = 1;
  r.player = player;
  r.profile = "p";
  r.first_purchase_seconds = first_purchase;
  r[SimCount::MissionsReached] = reached;
  r[SimCount::Sessions] = sessions;
  r[SimCount::AdsInterstitial] = interstitials;
  r.robots = player % 2 == 0 ? std::vector<std::int64_t>{1, 2} : std::vector<std::int64_t>{1};
  r.coins_by_minute = {100 * player, 200 * player};
  return r;
}

// An unknown name fails the test but lets it run on; the -1 returned matches no figure expected
// here.
double figure(const SimSummary& s, const std::string& name) {
  for (const auto& [n, v] : s.figures)
    if (n == name) return v;
  ADD_FAILURE() << "no figure " << name;
  return -1;
}

TEST(SimulateSummary, SharesMediansAndRatesOfACell) {
  const std::vector<SimRow> rows = {row(1, 60, 3, 2, 4), row(2, 2000, 1, 1, 0),
                                    row(3, std::nullopt, 2, 3, 5), row(4, 100, 3, 2, 3)};
  const SimSummary s = summarize(1, "shipped", rows);
  EXPECT_EQ(figure(s, "players"), 4);
  EXPECT_EQ(figure(s, "share_bought"), 0.75);
  EXPECT_EQ(figure(s, "share_bought_within_30_minutes"), 0.5);  // 2000 s is past it
  EXPECT_EQ(figure(s, "median_first_purchase_seconds"), 100);   // of 60, 100 and 2000
  EXPECT_EQ(figure(s, "share_owning_robot_2"), 0.5);
  // Per session over the cell, not the mean of each player's rate: 12 ads in 8 sessions.
  EXPECT_EQ(figure(s, "ads_interstitial_per_session"), 1.5);
  // Entry i is the share of players with at least i + 1 missions reached: of 3, 1, 2 and 3, all
  // have one, three have two, two have three.
  EXPECT_EQ(s.reached_share,
            (std::vector<double>{1, 0.75, 0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(s.coins_by_minute, (std::vector<double>{250, 500}));
  // Shares add up over the minutes: the purchase at 100 s joins the one at 60 s in minute 2, and
  // 2000 s lies past both.
  EXPECT_EQ(s.bought_by_minute, (std::vector<double>{0.25, 0.5}));  // 60 s is in minute 1

  // With no rows there are no players or sessions to divide by, and the rates must come out as 0,
  // not NaN.
  const SimSummary none = summarize(2, "empty", {});
  EXPECT_EQ(figure(none, "share_bought"), 0);
  EXPECT_EQ(figure(none, "ads_interstitial_per_session"), 0);
}

TEST(SimulateSummary, RowsReadBackAsWrittenAndOddLinesAreRefused) {
  const SimRow r = row(7, std::nullopt, 3, 2, 4);
  std::string error;
  const std::optional<SimRow> back = parse_sim_row(sim_row_csv(r), error);
  ASSERT_TRUE(back) << error;
  // Equal text alone would miss a field the writer drops, so two fields are also compared
  // directly.
  EXPECT_EQ(sim_row_csv(*back), sim_row_csv(r));
  EXPECT_EQ(back->robots, r.robots);
  EXPECT_FALSE(back->first_purchase_seconds);

  const std::string good = sim_row_csv(row(2, 90, 1, 1, 1));
  struct Case {
    std::string line, error;
  };
  // Each case spoils one column of a good line. The third swaps the single digit after the profile
  // for -1, so that count must stay below 10; the last number overflows 64 bits.
  const Case cases[] = {
      {good + ",1", "columns, found"},
      {"0" + good.substr(1), "cell, player, seed or profile"},
      {good.substr(0, good.find(",p,") + 3) + "-1" + good.substr(good.find(",p,") + 4),
       "missions_reached is not a count"},
      {good.substr(0, good.rfind(',')) + ",1;x", "coins_by_minute is not a list"},
      {good.substr(0, good.rfind(',')) + ",99999999999999999999", "coins_by_minute is not a list"},
  };
  for (const Case& c : cases) {
    error.clear();
    EXPECT_FALSE(parse_sim_row(c.line, error)) << c.line;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.line << ": " << error;
  }
}

}  // namespace
}  // namespace gb
