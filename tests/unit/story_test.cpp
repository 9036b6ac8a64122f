// The briefing typewriter and the story panels, in a mission scene.
#include "platform/audio.h"
#include "tests/unit/mission_fixture.h"

namespace gb {
namespace {

std::vector<EnemyContent> enemies(int n, const std::string& prefix = "enemy") {
  std::vector<EnemyContent> out;
  for (int i = 0; i < n; ++i) {
    out.emplace_back();
    out.back().name = prefix + "[" + std::to_string(i) + "]";
  }
  return out;
}

StoryContent story_content(std::string text, int threshold, int group) {
  StoryContent s;
  s.text = std::move(text);
  s.threshold = threshold;
  s.enemies = enemies(group);
  return s;
}

class Briefing : public MissionScene {
 protected:
  Text& display() { return *at("Instruction_Pannel/textcomp").get<Text>(); }
  AudioSource& tick() { return *at("Instruction_Pannel/tik").get<AudioSource>(); }
  // Runs frames until the first unit is typed.
  void until_typing() {
    ASSERT_TRUE(run_until([&] { return !display().text.empty(); }, 1));
  }
};

// A text of L units offers the play control L x 0.1 s after the first one, ticking once per
// unit; a character outside the basic plane is two units.
TEST_F(Briefing, OffersPlayAfterLTimesTheLetterPauseWithOneTickPerUnit) {
  struct Case {
    std::string text;
    int units;
  };
  for (const Case& c : {Case{"Clear the yard.", 15}, Case{"Gé\xF0\x9F\x98\x80!", 5}}) {
    SCOPED_TRACE(c.text);
    mission(1).briefing = c.text;
    start(1);
    until_typing();
    frames(6 * c.units - 1);
    EXPECT_EQ(display().text, c.text);
    EXPECT_FALSE(shown("Instruction_Pannel/Play_Btn"));
    frames(1);
    EXPECT_TRUE(shown("Instruction_Pannel/Play_Btn"));
    EXPECT_EQ(tick().plays(), c.units);
  }
}

TEST_F(Briefing, PauseAllButStopsTheTyping) {
  mission(1).briefing = "Hold the line.";
  start(1);
  until_typing();
  frames(6);
  ASSERT_TRUE(press("HUD/pause"));
  const std::string typed = display().text;
  seconds(30);
  EXPECT_EQ(display().text, typed);
  ASSERT_TRUE(press("canvas_Pause/resume"));
  frames(6 * 13);
  EXPECT_EQ(display().text, "Hold the line.");
  EXPECT_TRUE(shown("Instruction_Pannel/Play_Btn"));
}

TEST_F(Briefing, PlayControlIsBoundToContinue) {
  start(1);
  Button& play = *at("Instruction_Pannel/Play_Btn").get<Button>();
  EXPECT_EQ(play.binding(), "vGameController.Continue");
  EXPECT_FALSE(play.press());  // hidden until the typing is done
  begin_play();
  EXPECT_FALSE(shown("Instruction_Pannel"));
  EXPECT_TRUE(shown("mobile_control"));
}

// Mission 1 rebuilt with two stories: the first opens at 2 kills, the second at 3.
class StoryPanels : public MissionScene {
 protected:
  void SetUp() override {
    MissionContent& m = mission(1);
    m.kill_target = 6;
    m.enemies = enemies(3);
    m.stories = {story_content("Go!", 2, 2), story_content("More", 3, 1)};
    m.releasers.clear();
  }
  std::string story(int i, const std::string& rest = {}) {
    return "level[0]/story[" + std::to_string(i) + "]" + (rest.empty() ? "" : "/" + rest);
  }
  bool joysticks_on() {
    for (const char* joy : {"joy1", "joy2", "joyi"})
      if (!at(joy).get<Image>()->enabled()) return false;
    return true;
  }
  bool joysticks_off() {
    for (const char* joy : {"joy1", "joy2", "joyi"})
      if (at(joy).get<Image>()->enabled()) return false;
    return true;
  }
  // Kills until `kill` reads `n`, one enemy per physics step.
  void kill_to(int n) {
    while (shared().kill < n) {
      ASSERT_EQ(kill(1), 1);
      frames(2);
    }
  }
  int ticks(int i) { return at(story(i, "story_canvas/tik")).get<AudioSource>()->plays(); }
};

TEST_F(StoryPanels, OpensTwoSecondsAfterItsThresholdAndTakesTheControlsAway) {
  start(1);
  begin_play();
  kill_to(1);
  EXPECT_TRUE(shown("mobile_control"));
  kill(1);
  ASSERT_TRUE(run_until([&] { return shared().kill == 2; }, 1));
  // The frame that saw the threshold took the controls away; the panel comes 2 s later.
  EXPECT_FALSE(shown("mobile_control"));
  EXPECT_TRUE(joysticks_off());
  frames(119);
  EXPECT_FALSE(shown(story(0, "story_canvas")));
  frames(1);
  EXPECT_TRUE(shown(story(0, "story_canvas")));
  EXPECT_EQ(at(story(0, "story_canvas/story_statement_text")).get<Text>()->text, "G");
  frames(6 * 3 - 1);
  EXPECT_FALSE(shown(story(0, "story_canvas/play_Btn")));
  frames(1);
  EXPECT_TRUE(shown(story(0, "story_canvas/play_Btn")));
  EXPECT_EQ(ticks(0), 3);
  // The game goes on meanwhile: time is not slowed.
  EXPECT_FLOAT_EQ(engine().time_scale(), 1.0f);
}

TEST_F(StoryPanels, ContinueGivesTheControlsBackAndReleasesEveryGroup) {
  start(1);
  begin_play();
  close_ad();  // the interstitial of the play control
  kill_to(2);
  ASSERT_TRUE(run_until([&] { return shown(story(0, "story_canvas/play_Btn")); }, 5));
  EXPECT_FALSE(shown(story(0, "new_enemies_on")));
  Button& next = *at(story(0, "story_canvas/play_Btn")).get<Button>();
  EXPECT_EQ(next.binding(), "story_can_enem_contr.story_continue");
  ASSERT_TRUE(next.press());
  EXPECT_FALSE(shown(story(0, "story_canvas")));
  EXPECT_TRUE(shared().continuehogya);
  EXPECT_TRUE(shared().active_enemies);
  // The release happens in the drivers' next per-frame test, the second story's too although
  // it has not opened.
  EXPECT_FALSE(shown(story(0, "new_enemies_on")));
  frames(1);
  EXPECT_TRUE(shown(story(0, "new_enemies_on")));
  EXPECT_TRUE(shown(story(1, "new_enemies_on")));
  EXPECT_FALSE(shown(story(1, "story_canvas")));
  EXPECT_TRUE(shown("mobile_control"));
  EXPECT_TRUE(joysticks_on());

  // The second story still opens at its own threshold, and types without a tick.
  kill_to(3);
  EXPECT_FALSE(shown("mobile_control"));
  ASSERT_TRUE(run_until([&] { return shown(story(1, "story_canvas/play_Btn")); }, 5));
  EXPECT_EQ(at(story(1, "story_canvas/story_statement_text")).get<Text>()->text, "More");
  EXPECT_EQ(ticks(1), 0);
  // Its release already happened, before it opened; continuing it still gives the controls
  // back, in the next frame, or the hero would stay without them.
  ASSERT_TRUE(press(story(1, "story_canvas/play_Btn")));
  EXPECT_FALSE(shown(story(1, "story_canvas")));
  EXPECT_FALSE(shown("mobile_control"));
  frames(1);
  EXPECT_TRUE(shown("mobile_control"));
  EXPECT_TRUE(joysticks_on());
}

TEST_F(StoryPanels, AKillCountThatJumpsOverTheThresholdNeverOpensIt) {
  start(1);
  begin_play();
  kill_to(1);
  kill(2);  // one physics step: 1 -> 3
  ASSERT_TRUE(run_until([&] { return shared().kill == 3; }, 1));
  seconds(3);
  EXPECT_FALSE(shown(story(0, "story_canvas")));
  EXPECT_TRUE(shown(story(1, "story_canvas")));  // the second threshold was met exactly
}

TEST_F(StoryPanels, ReleaseInVehicleFormLeavesTheHeroControlsHidden) {
  start(1);
  begin_play();
  close_ad();  // the interstitial of the play control
  kill_to(2);
  ASSERT_TRUE(run_until([&] { return shown(story(0, "story_canvas/play_Btn")); }, 5));
  shared().bike_active = true;
  Object& bike = at("bike_canvas");
  bike.set_active(true);
  ASSERT_TRUE(press(story(0, "story_canvas/play_Btn")));
  frames(1);
  EXPECT_TRUE(shown(story(0, "new_enemies_on")));
  EXPECT_FALSE(shown("mobile_control"));
  EXPECT_TRUE(joysticks_off());
  EXPECT_TRUE(bike.active_self());  // the vehicle's own controls are not touched
}

// At the kill count that reaches the goal, the story still opens: its test runs before the
// goal check resets `kill` in the same frame.
TEST_F(StoryPanels, OpensAtAThresholdEqualToTheTarget) {
  mission(1).kill_target = 2;
  mission(1).stories.resize(1);
  start(1);
  begin_play();
  kill(2);
  ASSERT_TRUE(run_until([&] { return store.get_int(keys::level(1), 0) == 1; }, 1));
  EXPECT_EQ(shared().kill, 0);
  EXPECT_FALSE(shown("mobile_control"));
  seconds(2);
  EXPECT_TRUE(shown(story(0, "story_canvas")));
}

TEST_F(StoryPanels, AThresholdOfZeroOpensTwoSecondsAfterTheStartBeforeAnyKill) {
  mission(1).stories[0].threshold = 0;
  start(1);
  seconds(1.9);
  EXPECT_FALSE(shown(story(0, "story_canvas")));
  seconds(0.2);
  EXPECT_TRUE(shown(story(0, "story_canvas")));
  EXPECT_EQ(shared().kill, 0);
}

}  // namespace
}  // namespace gb
