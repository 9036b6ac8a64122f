// What a playthrough's trace lines count as: coins by source, ads by kind and network.
#include <gtest/gtest.h>

#include <vector>

#include "app/sim_tally.h"

namespace gb {
namespace {

TraceLine stored(std::uint64_t frame, std::string text) {
  return {frame, 0, TraceKind::StoredWrite, std::move(text)};
}
TraceLine ad(std::uint64_t frame, std::string text) {
  return {frame, 0, TraceKind::Ad, std::move(text)};
}

class SimulateTally : public ::testing::Test {
 protected:
  void command(const std::vector<TraceLine>& lines, int kills = 0, bool new_process = false) {
    tally.command(lines, kills, new_process, 42.5);
  }
  SimRow row;
  SimTally tally{row};
};

TEST_F(SimulateTally, CoinsAreToldApartByWhatTheGameDidAroundThem) {
  // Two kills, then the completion's pay and the mission stored as won, in one frame.
  command({stored(1, "Score = 100"), stored(1, "Score = 200"), stored(1, "Score = 700"),
           stored(1, "Level1 = 1")},
          2);
  // A reward pays while its ad is on screen; the close counts a view.
  command({ad(2, "shown rewarded-interstitial u1"), stored(9, "Score = 1700"),
           ad(9, "hidden rewarded-interstitial u1")});
  // The hero dies; an enemy counted by the game still pays a kill, then the failure pays.
  tally.hero_died();
  command({stored(10, "Score = 1800"), stored(20, "Score = 2100")}, 1);
  // A purchase, at the game time the command ended.
  command({stored(30, "Score = 600")});
  EXPECT_EQ(row[SimCount::CoinsKills], 300);
  EXPECT_EQ(row[SimCount::CoinsWins], 500);
  EXPECT_EQ(row[SimCount::CoinsRewards], 1000);
  EXPECT_EQ(row[SimCount::CoinsFails], 300);
  EXPECT_EQ(row[SimCount::CoinsSpent], 1500);
  EXPECT_EQ(row[SimCount::RewardedViews], 1);
  EXPECT_EQ(row.first_purchase_seconds, 42);
  EXPECT_EQ(tally.earned(), 2100);
}

TEST_F(SimulateTally, AMissionLoadOrANewProcessForgetsWhatWasPending) {
  tally.hero_died();
  command({{1, 0, TraceKind::SceneLoad, "MainScene"}, stored(2, "Score = 100")});
  EXPECT_EQ(row[SimCount::CoinsKills], 100);  // not the failure of the mission before
  command({ad(3, "shown rewarded u")});
  command({stored(4, "Score = 200")}, 1, true);  // the ad went with its process
  EXPECT_EQ(row[SimCount::CoinsRewards], 0);
  EXPECT_EQ(row[SimCount::CoinsKills], 200);
  EXPECT_EQ(row[SimCount::RewardedViews], 0);
}

TEST_F(SimulateTally, AdsByKindAndNetwork) {
  command({ad(1, "shown banner b at top"),
           ad(1, "shown interstitial i1"),
           ad(1, "shown app-open a1"),
           ad(1, "shown second Interstitial_Android"),
           ad(1, "shown second Rewarded_Android"),
           ad(2, "hidden second Rewarded_Android"),
           ad(2, "loaded interstitial i1"),
           {2, 0, TraceKind::Analytics, "Banner_Showed 1=1"}});
  EXPECT_EQ(row[SimCount::AdsBanner], 1);
  EXPECT_EQ(row[SimCount::AdsInterstitial], 1);
  EXPECT_EQ(row[SimCount::AdsAppOpen], 1);
  EXPECT_EQ(row[SimCount::AdsSecondInterstitial], 1);
  EXPECT_EQ(row[SimCount::AdsSecondRewarded], 1);
  EXPECT_EQ(row[SimCount::AdsPrimary], 3);
  EXPECT_EQ(row[SimCount::AdsSecond], 2);
  EXPECT_EQ(row[SimCount::RewardedViews], 1);
  EXPECT_EQ(row[SimCount::AnalyticsEvents], 1);
}

}  // namespace
}  // namespace gb
