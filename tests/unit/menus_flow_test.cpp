// Loading screens, the tutorial gate and the objects kept across scene loads.
#include "menus/Persistonload.h"
#include "menus/Persistonload_music.h"
#include "menus/Persistonload_sound.h"
#include "menus/loadingScript.h"
#include "menus/singleton.h"
#include "platform/audio.h"
#include "tests/unit/menus_fixture.h"

namespace gb::menus_test {
namespace {

// Scene changes are run on a game process with an in-memory store, and delays are checked by
// counting frames of 1/60 s. go_to spends two frames on loading a scene and starting its
// components, so the frame counts in the tests begin after those two. The later tests ask which
// objects outlive a scene load and which copies are dropped. They hold such objects through
// ObjectRef or Ref, which read false once the object is gone.
class Flow : public MenuGame {};

TEST_F(Flow, LoadingScreensHoldFiveSecondsOfGameTimeThenMoveOn) {
  const struct {
    std::string_view screen, target;
  } cases[] = {{scenes::kLoadingChar, scenes::kInappScene},
               {scenes::kLoadingLvl, scenes::kLevelManager},
               {scenes::kLoadingMenu, scenes::kMainMenu}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    engine().set_time_scale(0.00001f);  // as a paused mission leaves it
    go_to(c.screen);
    // The screen has to put the scale back itself: at 0.00001, five seconds of game time would
    // take 500,000 real seconds.
    EXPECT_FLOAT_EQ(engine().time_scale(), 1.0f);
    // 299 frames leave the screen one short of 300 / 60 = 5 s, so the single frame after them must
    // bring the target.
    frames(299);
    EXPECT_EQ(scene(), c.screen);
    frames(1);
    EXPECT_EQ(scene(), c.target);
  }
}

TEST_F(Flow, GateShowsTheTutorialUntilItsSkipControlOnAFreshStore) {
  go_to(scenes::kLoading);
  EXPECT_TRUE(shown("TutorialWindow"));
  // 1800 frames, far beyond the tenth of a second of the finished gate: without the flag no timer
  // moves the player on.
  wait(30);
  EXPECT_EQ(scene(), scenes::kLoading);
  ASSERT_TRUE(tap("loading_handler.SkipButton"));
  EXPECT_EQ(stored(keys::kTutorial), 1);
  // The flag is stored during the tap, but the scene changes only with the next frame.
  frames(1);
  EXPECT_EQ(scene(), scenes::kMainScene);
}

TEST_F(Flow, GatePassesAfterATenthOfASecondOnceTheTutorialIsDone) {
  // The flag need not be exactly 1: another number, even a negative one, also counts as done.
  for (int flag : {1, 7, -1}) {
    SCOPED_TRACE(flag);
    store.set_int(keys::kTutorial, flag);
    const float scale_before = 0.5f;
    engine().set_time_scale(scale_before);
    go_to(scenes::kLoading);
    EXPECT_FALSE(shown("TutorialWindow"));
    EXPECT_FLOAT_EQ(engine().time_scale(), scale_before);  // the gate leaves time alone
    engine().set_time_scale(1.0f);
    frames(4);  // 0.05 s after the start
    EXPECT_EQ(scene(), scenes::kLoading);
    // These make six frames since go_to, 6 / 60 = 0.1 s; after four the gate still had to be
    // waiting.
    frames(2);
    EXPECT_EQ(scene(), scenes::kMainScene);
  }
}

TEST_F(Flow, ImmediateHandOverGoesStraightToTheMission) {
  // Added to the scene already open, so the one frame below covers both its start and the
  // hand-over, with no delay.
  engine().create("loadingScript").add<loadingScript>();
  frames(1);
  EXPECT_EQ(scene(), scenes::kMainScene);
}

TEST_F(Flow, OneMusicObjectPlaysThroughEveryScene) {
  Object* music = engine().find_with_tag(tags::kMusic);
  ASSERT_NE(music, nullptr);
  // A reference, not the bare pointer, so that a music object lost in a scene load reads false
  // below and is never dereferenced.
  const ObjectRef first = music;
  frames(1);
  // The main menu, where the music was first found, comes twice in a row at the end, so a scene
  // loaded over itself is covered too.
  for (std::string_view s :
       {scenes::kLoadingChar, scenes::kInappScene, scenes::kLoadingLvl, scenes::kLevelManager,
        scenes::kLoading, scenes::kLoadingMenu, scenes::kMainMenu, scenes::kMainMenu}) {
    SCOPED_TRACE(s);
    go_to(s);
    EXPECT_EQ(engine().count_with_tag(tags::kMusic), 1u);
    ASSERT_TRUE(first);
    EXPECT_EQ(engine().find_with_tag(tags::kMusic), first.get());
    EXPECT_TRUE(first->get<AudioSource>()->playing());
    EXPECT_EQ(first->get<AudioSource>()->plays(), 1);  // no second track started
  }
}

// The kept object keeps its own state: a copy does not restart what the first one stopped.
TEST_F(Flow, ARevisitedSceneDropsItsCopyBeforeAnythingStarts) {
  Object* music = engine().find_with_tag(tags::kMusic);
  frames(1);
  music->get<AudioSource>()->stop();
  go_to(scenes::kMainMenu);
  // One object, and a silent one: had the copy replaced the first or started its source, the music
  // would be playing again.
  EXPECT_EQ(engine().count_with_tag(tags::kMusic), 1u);
  EXPECT_FALSE(engine().find_with_tag(tags::kMusic)->get<AudioSource>()->playing());
}

class KeptByTag : public MenuGame {
 protected:
  template <class Keeper>
  ObjectRef make(std::string_view tag) {
    Engine::Construction build(engine());
    Object& o = engine().create(std::string(tag));
    o.set_tag(tag);
    o.add<Keeper>();
    // The reference is made while `build` is still in scope; a copy dropped as that scope ends
    // leaves the caller with one that reads false.
    return &o;
  }
  template <class Keeper>
  void expect_first_kept(std::string_view tag) {
    SCOPED_TRACE(tag);
    const ObjectRef first = make<Keeper>(tag);
    frames(1);
    EXPECT_FALSE(make<Keeper>(tag));  // the copy is gone on waking
    go_to(scenes::kLoadingChar);
    EXPECT_TRUE(first);
    EXPECT_EQ(engine().count_with_tag(tag), 1u);
  }
};

TEST_F(KeptByTag, SoundEffectsAndMusicKeepTheFirstObjectOfTheirTag) {
  expect_first_kept<Persistonload_sound>("sfx");
  expect_first_kept<Persistonload_music>("jingle");
}

TEST_F(Flow, PersistonloadKeepsEveryCopy) {
  for (int i = 0; i < 2; ++i) {
    Engine::Construction build(engine());
    engine().create("kept").add<Persistonload>();
  }
  frames(1);
  go_to(scenes::kLoadingChar);
  int kept = 0;
  // The comparison adds 1 for each match. These objects are given no tag, so they are counted by
  // name.
  for (Object* o : engine().objects()) kept += o->name() == "kept";
  EXPECT_EQ(kept, 2);
}

TEST_F(Flow, SingletonKeepsTheFirstInstanceForTheProcess) {
  EXPECT_EQ(singleton::Instance(), nullptr);
  auto make = [this] {
    Engine::Construction build(engine());
    Object& o = engine().create("single");
    return &o.add<singleton>();
  };
  singleton* first = make();
  EXPECT_EQ(singleton::Instance(), first);
  const Ref<singleton> second = make();
  EXPECT_FALSE(second);
  go_to(scenes::kInappScene);
  EXPECT_EQ(singleton::Instance(), first);
  // launch destroys the old process before it builds the next, so the static Instance must not
  // carry over between them.
  launch();  // a new process starts without one
  EXPECT_EQ(singleton::Instance(), nullptr);
}

}  // namespace
}  // namespace gb::menus_test
