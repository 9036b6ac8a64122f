/*
 * Runs vGameController without a display in two settings. The Mission tests store a mission and a
 * robot, start a whole GameProcess on the shipped content and load the main scene; the
 * FallbackHero tests put a lone controller on a bare engine and let it build its hero from a
 * template. Time moves only when a test asks for frames of 1/60 s, so delays are counted in
 * frames. Results are read from the store, the shared values and the objects in the scene.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/game_process.h"
#include "content/json_reader.h"
#include "core/keys.h"
#include "core/shared_values.h"
#include "mission/vGameController.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/memory_store.h"
#include "platform/kits/enemy_character.h"
#include "platform/kits/hero_controller.h"
#include "platform/ui.h"

namespace gb {
namespace {

// Loaded on the first call and kept until the program ends, so the tests share one copy and the
// reference given to a process stays valid.
const GameContent& content() {
  static const GameContent c = load_game_content(content_dir());
  return c;
}

class Mission : public ::testing::Test {
 protected:
  // The mission counts from 1 and the robot from 0: start(3, 1) shows level[2] and Players[1].
  // Both are stored before the scene loads, because the scene is set up from them.
  void start(int mission, int robot = 0) {
    store.set_int(keys::kCurrentLevel, mission);
    store.set_int(keys::kCurrentItemInPlay, robot);
    process = std::make_unique<GameProcess>(store, content(), ProcessOptions{});
    engine().load_scene(scenes::kMainScene);
    frames(2);  // the load happens at the end of the first frame, the start in the second
  }
  Engine& engine() { return process->engine(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) process->frame(1.0 / 60);
  }
  // A path that leads to no object counts as not shown, and so does an active object under an
  // inactive parent.
  bool shown(std::string_view path) {
    Object* o = engine().find_path(path);
    return o != nullptr && o->active_in_hierarchy();
  }
  // Declared before the process that writes to it, so it is destroyed after the process.
  MemoryStore store;
  std::unique_ptr<GameProcess> process;
};

TEST_F(Mission, StartsOnTheBriefing) {
  start(3, 1);
  EXPECT_EQ(engine().active_scene(), "MainScene");
  EXPECT_TRUE(shown("Players[1]"));
  EXPECT_FALSE(shown("Players[0]"));
  EXPECT_TRUE(shown("level[2]"));
  EXPECT_TRUE(shown("Instruction_Pannel"));
  EXPECT_FALSE(shown("mobile_control"));
  // The joystick's object exists during the briefing; it is its image that is switched off, so the
  // component is checked instead of shown().
  EXPECT_FALSE(engine().find_path("joy1")->get<Image>()->enabled());
  EXPECT_EQ(shared().enemies_count, content().missions.missions[2].kill_target);
}

// The bar follows its hero however that changes: health set from outside, the bar's fill
// written by someone else, the shown robot switched through the field, a hero controller
// added to an object that had none, and the bar's own object removed.
TEST_F(Mission, HealthBarFollowsItsHeroHoweverItChanges) {
  start(1);
  auto* gc = engine().find_path("GameController")->get<vGameController>();
  ASSERT_NE(gc, nullptr);
  Image* bar = gc->health_Bar_F.get();
  ASSERT_NE(bar, nullptr);
  HeroController* hero = gc->Player->get<HeroController>();
  ASSERT_NE(hero, nullptr);
  frames(1);
  hero->current_health = 40;
  frames(1);
  EXPECT_FLOAT_EQ(bar->fill_amount, 0.4f);
  // The health has not changed since the last frame, so this passes only if the fill is written
  // again every frame, not just when the health changes.
  bar->fill_amount = 0.9f;
  frames(1);
  EXPECT_FLOAT_EQ(bar->fill_amount, 0.4f);

  HeroController* other = gc->Players[1]->get<HeroController>();
  ASSERT_NE(other, nullptr);
  other->current_health = 70;
  // Players[1] is not the robot that start(1) picked, yet its health of 70 must fill the bar to
  // 0.7 as soon as the field points to it.
  gc->Player = gc->Players[1];
  frames(1);
  EXPECT_FLOAT_EQ(bar->fill_amount, 0.7f);

  Object& plain = engine().create("plain");
  plain.set_active(false);
  // This object has no hero controller yet, so the bar keeps its last value, 0.7. Once one is
  // added, the next frame has to find it although the field itself did not change.
  gc->Player = &plain;
  frames(1);
  EXPECT_FLOAT_EQ(bar->fill_amount, 0.7f);
  plain.add<HeroController>().current_health = 20;
  frames(1);
  EXPECT_FLOAT_EQ(bar->fill_amount, 0.2f);

  // With the bar gone, the controller must get through further frames and its reference must read
  // as null.
  engine().remove_now(bar->object());
  frames(2);
  EXPECT_EQ(gc->health_Bar_F.get(), nullptr);
}

TEST_F(Mission, KillsPayAndCompleteTheMission) {
  start(1);
  const int target = content().missions.missions[0].kill_target;
  auto enemies = engine().find_components<EnemyCharacter>();
  int killed = 0;
  for (EnemyCharacter* e : enemies) {
    // Skips enemies that are not active yet and stops at exactly the target, since the goal
    // compares for equality and one kill too many would miss it.
    if (!e->active_and_enabled() || killed == target) continue;
    e->current_health = 0;
    ++killed;
  }
  // Kills are counted in the next physics step; the goal check fires in that frame.
  for (int i = 0; i < 3 && store.get_int(keys::level(1), 0) == 0; ++i) frames(1);
  // Each kill pays 100 and the mission 500, so a target of 5 would give 1000.
  EXPECT_EQ(store.get_int(keys::kScore, 0), target * 100 + 500);
  EXPECT_EQ(store.get_int(keys::level(1), 0), 1);
  EXPECT_EQ(shared().kill, 0);
  // The completion canvas is due 270 frames, or 4.5 s, after the goal: still hidden at 269, shown
  // one frame later.
  frames(269);
  EXPECT_FALSE(shown("canvas_MC"));
  frames(1);
  EXPECT_TRUE(shown("canvas_MC"));
}

// Each mission's goal check by name: the kill goal fires at the target alone, the
// kill-and-key goal only once `key` is true as well.
TEST_F(Mission, EachMissionHasItsOwnGoalCheck) {
  using Check = void (vGameController::*)();
  // The flag tells whether the check also needs the key. Row i belongs to Level i + 1.
  const std::pair<Check, bool> checks[] = {
      {&vGameController::Level1, false},  {&vGameController::Level2, true},
      {&vGameController::Level3, true},   {&vGameController::Level4, false},
      {&vGameController::Level5, false},  {&vGameController::Level6, false},
      {&vGameController::Level7, false},  {&vGameController::Level8, false},
      {&vGameController::Level9, true},   {&vGameController::Level10, true},
      {&vGameController::Level11, false}, {&vGameController::Level12, false},
      {&vGameController::Level13, false}, {&vGameController::Level14, false},
      {&vGameController::Level15, true},  {&vGameController::Level16, true},
      {&vGameController::Level17, false}, {&vGameController::Level18, false},
      {&vGameController::Level19, false}, {&vGameController::Level20, false},
  };
  start(1);
  vGameController& gc = *engine().find_components<vGameController>().front();
  SharedValues& values = shared();
  for (std::size_t i = 0; i < std::size(checks); ++i) {
    const auto [check, needs_key] = checks[i];
    SCOPED_TRACE("Level" + std::to_string(i + 1));
    values.enemies_count = 4;
    values.kill = 4;
    values.key = false;
    (gc.*check)();
    // A goal that fires resets the kill count, so 0 means it fired and 4 means it is still waiting
    // for the key.
    EXPECT_EQ(values.kill, needs_key ? 4 : 0);
    // Set again because a check that needs no key has just reset the count to 0.
    values.kill = 4;
    values.key = true;
    (gc.*check)();
    EXPECT_EQ(values.kill, 0);
    values.kill = 5;
    (gc.*check)();
    EXPECT_EQ(values.kill, 5) << "the goal is an equality";
  }
}

}  // namespace
}  // namespace gb

namespace gb {
namespace {

// A controller with no hero in its scene creates one from its template and watches it.
class FallbackHero : public ::testing::Test {
 protected:
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0 / 60);
  }
  // Builds the spawn point and the controller and sets every field before the first frame runs.
  // The subscription has to be in place by then too, or the event of the first spawn would be
  // missed and reloads would stay at 0.
  vGameController& controller_with(std::function<void(Object&)> build) {
    Engine::Construction scene(engine);
    Object& point = engine.create("spawnPoint");
    point.set_position({3, 0, 4});
    auto& gc = engine.create("GameController").add<vGameController>();
    gc.spawnPoint = &point;
    gc.playerPrefab = std::make_shared<Template>(Template{"playerPrefab", std::move(build)});
    gc.OnReloadGame.subscribe([this] { ++reloads; });
    return gc;
  }
  MemoryStore store;
  HeadlessApplication app{nullptr, "t", 0};
  // Holds pointers to the store and the application, so both are declared before it and outlive
  // it.
  Engine engine{{&store, &app}};
  int reloads = 0;
};

TEST_F(FallbackHero, IsCreatedAtTheSpawnPointAndItsDeathIsWatched) {
  vGameController& gc = controller_with([](Object& root) { root.add<HeroController>(); });
  frames(1);
  Object* hero = gc.currentPlayer.get();
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->name(), "playerPrefab");
  EXPECT_EQ(hero->position(), (Vec3{3, 0, 4}));
  EXPECT_EQ(gc.currentController.get(), hero->get<HeroController>());
  EXPECT_EQ(reloads, 1);
  // The full 100 points of health go at once; the next frame has to notice the death and mark the
  // mission as failed.
  hero->get<HeroController>()->take_damage(100);
  frames(1);
  EXPECT_TRUE(gc.failed);
}

TEST_F(FallbackHero, TemplateWithoutAControllerLeavesNothingWatched) {
  vGameController& gc = controller_with([](Object& root) { root.add<HeroController>(); });
  frames(1);
  ASSERT_TRUE(gc.currentController);
  gc.playerPrefab = std::make_shared<Template>(Template{"shell", [](Object&) {}});
  // Calls Spawn directly, with a template that adds no components. The new object becomes the
  // current player, the controller reference is cleared instead of staying on the first hero, and
  // the reload event is raised a second time.
  gc.Spawn(gc.spawnPoint);
  EXPECT_EQ(gc.currentPlayer->name(), "shell");
  EXPECT_FALSE(gc.currentController);
  EXPECT_EQ(reloads, 2);
}

}  // namespace
}  // namespace gb
