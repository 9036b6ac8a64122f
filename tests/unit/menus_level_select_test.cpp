// Mission selection: the unlock pass, choosing a mission, reset, wipe and open-next.
#include <limits>
#include <set>

#include "menus/LevelManagerFunctions.h"
#include "menus/level_manager.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "tests/unit/menus_fixture.h"

namespace gb::menus_test {
namespace {

// Mission progress is written to the store, the list is opened, and the icons' locks and
// animations show what was made of it. The helpers turn the icons into sets of mission numbers, so
// a whole list is compared at once. Flags set while the list is open show only after the scene
// loads again, which is why tests that reset or advance progress run frames before reading the
// icons.
class MissionList : public MenuGame {
 protected:
  void open_list() {
    go_to(scenes::kLevelManager);
    frames(1);
  }
  // Missions count from 1 and icons from 0: mission 1 is MadIcons[0] and mission 20 is
  // MadIcons[19].
  std::string icon(int mission) { return "MadIcons[" + std::to_string(mission - 1) + "]"; }
  // shown is also false for a path that is not found, so the path must match the scene for this
  // answer to mean anything.
  bool locked(int mission) { return shown(icon(mission) + "/lock"); }
  bool animated(int mission) { return find(icon(mission))->get<Animation>()->enabled(); }
  std::set<int> unlocked() {
    std::set<int> out;
    for (int m = 1; m <= keys::kMissionCount; ++m)
      if (!locked(m)) out.insert(m);
    return out;
  }
  std::set<int> animated_icons() {
    std::set<int> out;
    for (int m = 1; m <= keys::kMissionCount; ++m)
      if (animated(m)) out.insert(m);
    return out;
  }
  LevelManager& list() { return *find("LevelManager")->get<LevelManager>(); }
  LevelManagerFunctions& functions() {
    return *find("LevelManagerFunctions")->get<LevelManagerFunctions>();
  }
  int clicks() { return find("robotsound")->get<AudioSource>()->plays(); }
};

TEST_F(MissionList, UnlockPassOpensTheCompletedMissionsAndTheNextOne) {
  std::set<int> all;
  for (int m = 1; m <= keys::kMissionCount; ++m) all.insert(m);
  const struct {
    const char* name;
    std::vector<std::pair<int, int>> flags;  // mission, stored value
    std::set<int> unlocked;
    std::set<int> animated;
  } cases[] = {
      {"fresh install", {}, {1}, {1}},
      {"missions 1 and 2", {{1, 1}, {2, 1}}, {1, 2, 3}, {3}},
      {"all twenty", {}, all, {}},
      {"Level3 holding 2", {{1, 1}, {2, 1}, {3, 2}, {4, 1}}, {1, 2, 4, 5}, {5}},
      {"missions 1 and 5 only", {{1, 1}, {5, 1}}, {1, 5, 6}, {6}},
  };
  // Open are the missions that store exactly 1, and the one after the highest of them. Gaps stay
  // shut: flags on 1 and 5 open 1, 5 and 6 but not 2, and a stored 2 leaves mission 3 locked
  // though 2 is done. Only the newly opened mission is animated, so none is once all are complete.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one store, so flags of the case before would open further icons.
    store.delete_all();
    // The row for all twenty lists no flags; it is known by its expected set and filled in here.
    if (c.unlocked == all)
      for (int m = 1; m <= keys::kMissionCount; ++m) store.set_int(keys::level(m), 1);
    for (auto [mission, value] : c.flags) store.set_int(keys::level(mission), value);
    open_list();
    EXPECT_EQ(list().TotalNumberOfLevels, keys::kMissionCount);
    EXPECT_EQ(unlocked(), c.unlocked);
    EXPECT_EQ(animated_icons(), c.animated);
  }
}

TEST_F(MissionList, ALockedIconDoesNothing) {
  open_list();
  // The tap succeeds because the icon takes the press even when locked; the refusal comes after
  // it, with no sound and no mission stored.
  ASSERT_TRUE(tap("LevelManager.MadClick", "2"));
  // Twice the half second an accepted click takes to leave, so a late scene change would be seen.
  wait(1);
  EXPECT_EQ(scene(), scenes::kLevelManager);
  EXPECT_EQ(stored(keys::kCurrentLevel), std::nullopt);
  EXPECT_EQ(clicks(), 0);
}

TEST_F(MissionList, AnUnlockedIconClicksAndLeavesAfterHalfASecond) {
  store.set_int(keys::level(1), 1);
  open_list();
  ASSERT_TRUE(tap("LevelManager.MadClick", "2"));
  EXPECT_EQ(stored(keys::kCurrentLevel), 2);
  EXPECT_EQ(clicks(), 1);
  // 30 frames make the half second: after 29 the list must still be there, and the next one leaves
  // it.
  frames(29);
  EXPECT_EQ(scene(), scenes::kLevelManager);
  frames(1);
  EXPECT_EQ(scene(), scenes::kLoading);
}

TEST_F(MissionList, ClicksOutsideTheListAreRefusedWithAnError) {
  open_list();
  for (std::string_view bad : {"0", "21", "x", ""}) {
    SCOPED_TRACE(bad);
    const std::size_t lines = engine().log().lines().size();
    // Called by name, as no icon carries these arguments. The result is true even for a refused
    // mission, so the refusal is looked for in the log.
    EXPECT_TRUE(list().invoke("MadClick", bad));
    // Checked first, so that the last line read below is one this call wrote.
    ASSERT_GT(engine().log().lines().size(), lines);
    EXPECT_EQ(engine().log().lines().back().kind, TraceKind::Error);
  }
  wait(1);
  EXPECT_EQ(scene(), scenes::kLevelManager);
  EXPECT_EQ(stored(keys::kCurrentLevel), std::nullopt);
}

TEST_F(MissionList, ResetClearsTheCompletionFlagsOnly) {
  for (int m = 1; m <= 5; ++m) store.set_int(keys::level(m), 1);
  store.set_int(keys::kScore, 900);
  store.set_int(keys::kTutorial, 1);
  store.set_int(keys::item("T2"), 1);
  open_list();
  list().Reset();
  // Missions 6 to 20 had no entry and now hold 0: Reset writes a zero for each mission and removes
  // nothing.
  for (int m = 1; m <= keys::kMissionCount; ++m) EXPECT_EQ(stored(keys::level(m)), 0) << m;
  EXPECT_EQ(stored(keys::kScore), 900);
  EXPECT_EQ(stored(keys::kTutorial), 1);
  EXPECT_EQ(stored(keys::item("T2")), 1);
  frames(2);
  EXPECT_EQ(scene(), scenes::kLevelManager);
  EXPECT_EQ(unlocked(), std::set<int>{1});
}

TEST_F(MissionList, WipeReturnsTheGameToAFreshInstall) {
  for (int m = 1; m <= 5; ++m) store.set_int(keys::level(m), 1);
  store.set_int(keys::kScore, 900);
  store.set_int(keys::kTutorial, 1);
  open_list();
  functions().ResetLevel();
  // The entries are gone altogether, unlike the zeros that Reset leaves, and coins and tutorial go
  // with them.
  EXPECT_EQ(stored(keys::kScore), std::nullopt);
  EXPECT_EQ(stored(keys::kTutorial), std::nullopt);
  frames(2);
  EXPECT_EQ(scene(), scenes::kLevelManager);
  EXPECT_EQ(unlocked(), std::set<int>{1});

  ASSERT_TRUE(tap("LevelManager.MadClick", "1"));
  // 36 frames, enough to pass the 30 that a click takes to leave.
  wait(0.6);
  ASSERT_EQ(scene(), scenes::kLoading);
  frames(1);
  EXPECT_TRUE(shown("TutorialWindow"));
  go_to(scenes::kMainMenu);
  EXPECT_EQ(text("Canvas/Score"), "0");
}

TEST_F(MissionList, NextLevelOpenAdvancesTheCurrentMissionAndCompletesIt) {
  store.set_int(keys::kCurrentLevel, 3);
  open_list();
  functions().NextLevelOpen();
  EXPECT_EQ(stored(keys::kCurrentLevel), 4);
  // The mission moved to is marked complete, not the one left: from 3, it is Level4 that gets the
  // 1.
  EXPECT_EQ(stored(keys::level(4)), 1);
  frames(2);
  EXPECT_EQ(scene(), scenes::kLevelManager);
  // Mission 1 is locked here, as it has no flag of its own and the highest completed mission is 4,
  // which opens 5.
  EXPECT_EQ(unlocked(), (std::set<int>{4, 5}));
  EXPECT_EQ(animated_icons(), std::set<int>{5});

  // Changed with the list open: NextLevelOpen takes the current mission from the store when it is
  // called.
  store.set_int(keys::kCurrentLevel, 20);
  functions().NextLevelOpen();
  EXPECT_EQ(stored(keys::kCurrentLevel), 21);
  EXPECT_EQ(stored(keys::level(21)), 1);  // read by no icon
  frames(2);
  EXPECT_EQ(unlocked(), (std::set<int>{4, 5}));
}

TEST_F(MissionList, NextLevelOpenStopsAtTheLargestStoredNumber) {
  // One more would overflow a 32-bit signed number, so the stored value has to stay as it is.
  store.set_int(keys::kCurrentLevel, std::numeric_limits<std::int32_t>::max());
  open_list();
  functions().NextLevelOpen();
  EXPECT_EQ(stored(keys::kCurrentLevel), std::numeric_limits<std::int32_t>::max());
}

TEST_F(MissionList, CompletionWithoutACurrentMissionWritesLevelZero) {
  // Called without an open list, and with no current mission stored, which counts as 0. The icons
  // start at mission 1, so the flag opens nothing.
  LevelManager::LevelCompleted();
  EXPECT_EQ(stored(keys::level(0)), 1);
  open_list();
  EXPECT_EQ(unlocked(), std::set<int>{1});
}

TEST_F(MissionList, BackGoesToTheRobotLoadingScreen) {
  open_list();
  ASSERT_TRUE(tap("LevelManager.Back"));
  frames(1);
  // This screen moves on to robot selection by itself after its five seconds.
  EXPECT_EQ(scene(), scenes::kLoadingChar);
}

}  // namespace
}  // namespace gb::menus_test
