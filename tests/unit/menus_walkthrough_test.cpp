// The main loop as a new player walks it, from the main menu into a mission and back home.
#include "platform/audio.h"
#include "tests/unit/menus_fixture.h"

namespace gb::menus_test {
namespace {

class Walkthrough : public MenuGame {
 protected:
  // Runs frames until the control takes a press, at most `seconds` of real time.
  bool tap_when_ready(std::string_view binding, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      for (Button* b : engine().find_components<Button>())
        if (b->binding() == binding && b->takes_press()) return b->press();
      frames(1);
    }
    return false;
  }
  // From the main menu to the hand-over scene in front of mission 1.
  void main_menu_to_mission_one() {
    ASSERT_TRUE(tap("Handle.play"));
    frames(2);
    ASSERT_EQ(scene(), scenes::kLoadingChar);
    frames(299);
    ASSERT_EQ(scene(), scenes::kLoadingChar);
    frames(1);
    ASSERT_EQ(scene(), scenes::kInappScene);
    frames(1);
    ASSERT_TRUE(tap("inapppurchase.Play"));
    frames(2);
    ASSERT_EQ(scene(), scenes::kLoadingLvl);
    frames(300);
    ASSERT_EQ(scene(), scenes::kLevelManager);
    frames(1);
    ASSERT_TRUE(tap("LevelManager.MadClick", "1"));
    frames(30);
    ASSERT_EQ(scene(), scenes::kLoading);
    frames(1);
  }
};

TEST_F(Walkthrough, NewPlayerGoesIntoMissionOneAndBackHome) {
  frames(1);
  main_menu_to_mission_one();
  EXPECT_EQ(stored(keys::kCurrentItemInPlay), 0);
  EXPECT_EQ(stored(keys::kCurrentLevel), 1);
  EXPECT_TRUE(shown("TutorialWindow"));
  ASSERT_TRUE(tap("loading_handler.SkipButton"));
  frames(2);
  ASSERT_EQ(scene(), scenes::kMainScene);
  EXPECT_EQ(engine().count_with_tag(tags::kMusic), 1u) << "the mission brought its own music";

  ASSERT_TRUE(tap_when_ready("vGameController.Continue", 120)) << "the briefing never ended";
  close_ad();  // the interstitial of the play control
  ASSERT_TRUE(tap("vGameController.pause"));
  ASSERT_TRUE(tap("vGameController.home"));
  frames(2);
  ASSERT_EQ(scene(), scenes::kLoadingMenu);
  frames(300);
  ASSERT_EQ(scene(), scenes::kMainMenu);
  frames(1);
  EXPECT_EQ(engine().count_with_tag(tags::kMusic), 1u);
  EXPECT_TRUE(engine().find_with_tag(tags::kMusic)->get<AudioSource>()->playing());

  // The second time round the gate lets the player through after 0.1 s.
  main_menu_to_mission_one();
  EXPECT_FALSE(shown("TutorialWindow"));
  frames(5);
  EXPECT_EQ(scene(), scenes::kLoading);
  frames(1);
  EXPECT_EQ(scene(), scenes::kMainScene);
}

}  // namespace
}  // namespace gb::menus_test
