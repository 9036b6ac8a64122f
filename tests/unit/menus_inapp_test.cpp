// Robot selection: paging, the lock badge, buying with coins and the robot handed to the mission.
#include "menus/inapppurchase.h"
#include "platform/animation.h"
#include "tests/unit/menus_fixture.h"

namespace gb::menus_test {
namespace {

// The robot shop is worked through its bound controls, and the outcome is read from the store, the
// labels and the objects on show. SetUp opens the scene and runs one more frame before a test
// begins. Stored values are checked right after a tap, while labels and the look of the page are
// mostly read after a further frame. Prices and names come from the loaded content, so the tests
// follow changes to that data.
class RobotSelection : public MenuGame {
 protected:
  void SetUp() override {
    MenuGame::SetUp();
    go_to(scenes::kInappScene);
    frames(1);
  }
  const RobotContent& robot(int i) {
    return content().robots.robots.at(static_cast<std::size_t>(i));
  }
  inapppurchase& shop() { return *find("inapppurchase")->get<inapppurchase>(); }
  // The robot on show, checked against every preview.
  int shown_robot() {
    // Stays -1 when no robot is on show, which no caller accepts. Each robot has two objects, one
    // under its name and one in bikes, and they must be on or off together.
    int on = -1;
    for (int i = 0; i < keys::kRobotCount; ++i) {
      const bool robot_on = shown(robot(i).name);
      EXPECT_EQ(robot_on, shown("bikes[" + std::to_string(i) + "]")) << "robot " << i;
      if (robot_on) {
        EXPECT_EQ(on, -1) << "two robots on show";
        on = i;
      }
    }
    return on;
  }
  void expect_owned_face() {
    EXPECT_EQ(text("price"), "SELECT");
    EXPECT_TRUE(shown("PlayButton"));
    EXPECT_FALSE(shown("BuyButton"));
    EXPECT_FALSE(shown("Lockkk"));
  }
  void expect_for_sale_face(int i) {
    EXPECT_EQ(text("price"), std::to_string(robot(i).price));
    EXPECT_FALSE(shown("PlayButton"));
    EXPECT_TRUE(shown("BuyButton"));
    EXPECT_TRUE(shown("Lockkk"));
  }
  // The taps all fall before the single frame. A failed ASSERT leaves only this helper, and the
  // calling test goes on.
  void next(int times = 1) {
    for (int i = 0; i < times; ++i) ASSERT_TRUE(tap("inapppurchase.NextItem"));
    frames(1);
  }
};

TEST_F(RobotSelection, OpensOnTheFreeFirstRobot) {
  EXPECT_EQ(shown_robot(), 0);
  expect_owned_face();
  // Nothing was bought: opening the shop on an empty store records the first robot as owned.
  EXPECT_EQ(stored(keys::item(robot(0).name)), 1);
  EXPECT_EQ(find(robot(0).name)->get<Animator>()->state(), robot(0).animation);
}

TEST_F(RobotSelection, PagesWithoutWrappingAround) {
  next();
  EXPECT_EQ(shown_robot(), 1);
  expect_for_sale_face(1);
  EXPECT_EQ(find(robot(1).name)->get<Animator>()->state(), robot(1).animation);
  next(5);
  EXPECT_EQ(shown_robot(), keys::kRobotCount - 1);
  // The index is checked besides the preview, since one that ran on past the last robot would need
  // extra taps before the page moved back.
  EXPECT_EQ(shop().currentItem, keys::kRobotCount - 1);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(tap("inapppurchase.PreviousItem"));
  frames(1);
  EXPECT_EQ(shown_robot(), 0);
  EXPECT_EQ(shop().currentItem, 0);
  expect_owned_face();
}

TEST_F(RobotSelection, BuyingWithExactlyThePriceLeavesNothing) {
  // The coins are set with the shop already open, so the label below shows that it reads the store
  // again.
  store.set_int(keys::kScore, robot(1).price);
  next();
  EXPECT_EQ(text("TotalCoins"), std::to_string(robot(1).price));
  ASSERT_TRUE(tap("inapppurchase.Buy"));
  // Price minus price leaves a stored 0, not a missing entry; having just enough is enough.
  EXPECT_EQ(stored(keys::kScore), 0);
  EXPECT_EQ(stored(keys::item(robot(1).name)), 1);
  frames(1);
  EXPECT_EQ(text("TotalCoins"), "0");
  expect_owned_face();
}

TEST_F(RobotSelection, TooFewCoinsOpenTheDialogAndStoreNothing) {
  // One coin short, the other side of the limit from a purchase with exactly the price.
  store.set_int(keys::kScore, robot(2).price - 1);
  next(2);
  ASSERT_TRUE(tap("inapppurchase.Buy"));
  EXPECT_TRUE(shown("Buy_canvas"));
  EXPECT_EQ(stored(keys::item(robot(2).name)), std::nullopt);
  EXPECT_EQ(stored(keys::kScore), robot(2).price - 1);
  frames(1);
  expect_for_sale_face(2);

  ASSERT_TRUE(tap("inapppurchase.HideBuy"));
  EXPECT_FALSE(shown("Buy_canvas"));
  // The dialog is opened again because a tap on a hidden control returns false, and WatchVideo
  // sits behind it.
  ASSERT_TRUE(tap("inapppurchase.Buy"));
  ASSERT_TRUE(tap("inapppurchase.WatchVideo"));  // no ad network here: only closes
  EXPECT_FALSE(shown("Buy_canvas"));
  EXPECT_EQ(stored(keys::kScore), robot(2).price - 1);
}

TEST_F(RobotSelection, PlayHandsTheOwnedRobotToTheMissionList) {
  // A choice left from earlier, so the 0 below must have been written by Play.
  store.set_int(keys::kCurrentItemInPlay, 3);
  ASSERT_TRUE(tap("inapppurchase.Play"));
  EXPECT_EQ(stored(keys::kCurrentItemInPlay), 0);
  frames(1);
  EXPECT_EQ(scene(), scenes::kLoadingLvl);
}

TEST_F(RobotSelection, PlayHandsOverAJustBoughtRobot) {
  store.set_int(keys::kScore, 1'000'000);
  next(2);
  ASSERT_TRUE(tap("inapppurchase.Buy"));
  // No frame runs after the purchase, so Buy itself must make the play control ready for this tap.
  ASSERT_TRUE(tap("inapppurchase.Play"));
  EXPECT_EQ(stored(keys::kCurrentItemInPlay), 2);
}

// Only reachable without the play control, which a robot for sale hides.
TEST_F(RobotSelection, PlayOnARobotForSaleHandsOverTheOneBoughtLast) {
  store.set_int(keys::kScore, 1'000'000);
  next(2);
  ASSERT_TRUE(tap("inapppurchase.Buy"));
  next();
  // The control exists but is hidden, so tap returns false without failing the test; the method is
  // then called directly.
  EXPECT_FALSE(tap("inapppurchase.Play"));
  shop().Play();
  // Robot 3 is on show but not owned, so the number handed over stays 2, the robot just bought.
  EXPECT_EQ(stored(keys::kCurrentItemInPlay), 2);
}

TEST_F(RobotSelection, ReopensOnTheFirstRobotAndRemembersWhatWasBought) {
  store.set_int(keys::kScore, robot(1).price);
  next();
  ASSERT_TRUE(tap("inapppurchase.Buy"));
  ASSERT_TRUE(tap("inapppurchase.back"));
  frames(1);
  EXPECT_EQ(scene(), scenes::kLoadingMenu);
  // Loading the scene again starts the page at robot 0, while ownership comes back from the store.
  go_to(scenes::kInappScene);
  frames(1);
  EXPECT_EQ(shown_robot(), 0);
  EXPECT_EQ(shop().currentItem, 0);
  next();
  EXPECT_EQ(shown_robot(), 1);
  expect_owned_face();
}

}  // namespace
}  // namespace gb::menus_test
