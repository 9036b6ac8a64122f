// The main menu: overlay, sound toggle, leave dialog, coin display and the reveal panels.
#include "menus/Handle.h"
#include "menus/TimeScaleSetting.h"
#include "menus/canvas_setting.h"
#include "platform/audio.h"
#include "tests/unit/menus_fixture.h"

namespace gb::menus_test {
namespace {

class MainMenu : public MenuGame {
 protected:
  void SetUp() override {
    MenuGame::SetUp();
    frames(1);
  }
};

TEST_F(MainMenu, OverlayStaysOnTheFirstShowingAndGoesOnceTheStartUpPanelIsDone) {
  EXPECT_TRUE(Handle::need_bar());
  EXPECT_TRUE(shown("Canvas/b_g_img"));
  EXPECT_TRUE(shown("Canvas/loading_img"));
  EXPECT_LT(engine().sleep_timeout(), 0.0f);  // never

  go_to(scenes::kMainMenu);  // no start-up panel has finished: still due
  EXPECT_TRUE(shown("Canvas/b_g_img"));

  Handle::need_bar() = false;  // what the start-up loading panel does when it ends
  go_to(scenes::kMainMenu);
  EXPECT_FALSE(shown("Canvas/b_g_img"));
  EXPECT_FALSE(shown("Canvas/loading_img"));

  launch();  // a new process shows it again
  EXPECT_TRUE(Handle::need_bar());
  frames(1);
  EXPECT_TRUE(shown("Canvas/b_g_img"));
}

TEST_F(MainMenu, SoundToggleSwitchesTheGlobalVolumeAndItsFaces) {
  ASSERT_TRUE(tap("Handle.VolumeHandler"));
  EXPECT_FALSE(Handle::vloume());
  EXPECT_FLOAT_EQ(engine().audio_volume(), 0.0f);
  EXPECT_TRUE(shown("VolumeOff"));
  EXPECT_FALSE(shown("VolumeOn"));

  go_to(scenes::kMainMenu);  // a later visit shows the face for sound off
  EXPECT_TRUE(shown("VolumeOff"));
  EXPECT_FALSE(shown("VolumeOn"));

  ASSERT_TRUE(tap("Handle.VolumeHandler"));
  EXPECT_TRUE(Handle::vloume());
  EXPECT_FLOAT_EQ(engine().audio_volume(), 1.0f);
  frames(1);
  EXPECT_TRUE(shown("VolumeOn"));
  EXPECT_FALSE(shown("VolumeOff"));
}

TEST_F(MainMenu, SoundOffKeepsALaterMissionSilent) {
  ASSERT_TRUE(tap("Handle.VolumeHandler"));
  store.set_int(keys::kTutorial, 1);
  go_to(scenes::kLoading);
  wait(0.2);
  ASSERT_EQ(scene(), scenes::kMainScene);
  frames(1);
  EXPECT_FLOAT_EQ(engine().audio_volume(), 0.0f);
  Object* music = engine().find_with_tag(tags::kMusic);
  ASSERT_NE(music, nullptr);
  music->get<AudioSource>()->play();  // as the mission's play control does
  EXPECT_FALSE(music->get<AudioSource>()->audible());
}

TEST_F(MainMenu, CoinDisplayFollowsTheBalanceWithinAFrame) {
  EXPECT_EQ(text("Canvas/Score"), "0");  // no balance stored
  store.set_int(keys::kScore, 1234);
  frames(1);
  EXPECT_EQ(text("Canvas/Score"), "1234");
}

TEST_F(MainMenu, PlayGoesToTheRobotLoadingScreen) {
  ASSERT_TRUE(tap("Handle.play"));
  frames(1);
  EXPECT_EQ(scene(), scenes::kLoadingChar);
}

TEST_F(MainMenu, StoreLinksOpenTheAddressesOfTheContent) {
  ASSERT_TRUE(tap("Handle.moreapps"));
  ASSERT_TRUE(tap("Handle.rate_exit"));
  wait(5.1);   // until the dialog's buttons are there
  close_ad();  // the app-open ad of the start-up
  ASSERT_TRUE(tap("Handle.rate_yes"));
  EXPECT_EQ(app().opened(),
            (std::vector<std::string>{content().info.maker_url, content().info.store_url}));
  EXPECT_FALSE(shown("rate_exit_canvas"));
}

// The rate-us dialog's parts appear at 0, 1.5, 3.0 and 5.0 s after it first shows.
TEST_F(MainMenu, LeaveDialogRevealsItsPartsInTurnThenAsksToQuit) {
  ASSERT_TRUE(tap("Handle.rate_exit"));
  EXPECT_TRUE(shown("rate_exit_canvas"));
  EXPECT_FALSE(tap("Handle.rate_no_exit"));  // the buttons are not there yet
  frames(1);                                 // the reveal starts
  const struct {
    std::string_view part;
    int frame;  // after the start
  } parts[] = {{"BG", 0}, {"rate_us", 90}, {"rate_us_text", 180}, {"btns", 300}};
  int at = 0;
  for (const auto& p : parts) {
    SCOPED_TRACE(p.part);
    if (p.frame > at) {
      frames(p.frame - 1 - at);
      EXPECT_FALSE(shown(std::string("rate_exit_canvas/") + std::string(p.part)));
      frames(1);
      at = p.frame;
    }
    EXPECT_TRUE(shown(std::string("rate_exit_canvas/") + std::string(p.part)));
  }

  close_ad();  // the app-open ad of the start-up
  ASSERT_TRUE(tap("Handle.rate_no_exit"));
  EXPECT_FALSE(shown("rate_exit_canvas"));
  EXPECT_TRUE(shown("exit_canvas"));
  ASSERT_TRUE(tap("Handle.exit_no"));
  EXPECT_FALSE(shown("exit_canvas"));
  EXPECT_FALSE(app().has_quit());

  close_ad();                            // the interstitial of the no answer
  ASSERT_TRUE(tap("Handle.rate_exit"));  // shown again: the parts are already there
  EXPECT_TRUE(shown("rate_exit_canvas/btns"));
  ASSERT_TRUE(tap("Handle.rate_no_exit"));
  ASSERT_TRUE(tap("Handle.exit_yes"));
  EXPECT_TRUE(app().has_quit());
}

class Reveal : public MenuGame {
 protected:
  canvas_setting& make_panel() {
    Object& panel = engine().create("panel");
    panel.set_active(false);
    auto& reveal = panel.add<canvas_setting>();
    for (auto [field, name] : {std::pair{&reveal.small_R, "small_R"},
                               {&reveal.score, "score"},
                               {&reveal.B1, "B1"},
                               {&reveal.B2, "B2"},
                               {&reveal.B3, "B3"}}) {
      Object& o = engine().create(name, &panel);
      o.set_active(false);
      *field = &o;
    }
    return reveal;
  }
  int shown_count() {
    int n = 0;
    for (const char* name : {"panel/small_R", "panel/score", "panel/B1", "panel/B2", "panel/B3"})
      n += shown(name);
    return n;
  }
};

// Elements appear at 1.0, 3.5, 5.0, 6.5 and 8.0 s of game time after the panel first shows.
TEST_F(Reveal, PanelRevealsItsFiveElementsOnTheirTimes) {
  make_panel();
  find("panel")->set_active(true);
  frames(1);  // starts
  const int times[] = {60, 210, 300, 390, 480};
  int at = 0;
  for (int i = 0; i < 5; ++i) {
    frames(times[i] - 1 - at);
    EXPECT_EQ(shown_count(), i) << "just before element " << i;
    frames(1);
    at = times[i];
    EXPECT_EQ(shown_count(), i + 1) << "at element " << i;
  }
}

TEST_F(Reveal, NearStandstillStretchesTheRevealAThousandfold) {
  make_panel();
  Object& control = engine().create("slow");
  control.add<TimeScaleSetting>().SetMyTimeScale();
  EXPECT_FLOAT_EQ(engine().time_scale(), 0.001f);
  find("panel")->set_active(true);
  frames(1);
  wait(990);  // 0.99 s of game time
  EXPECT_EQ(shown_count(), 0);
  wait(20);
  EXPECT_EQ(shown_count(), 1);
}

}  // namespace
}  // namespace gb::menus_test
