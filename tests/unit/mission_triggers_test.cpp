// Pickups, keys, cages and wave releasers in a mission scene, touched by the hero.
#include "platform/animation.h"
#include "tests/unit/mission_fixture.h"

namespace gb {
namespace {

// The tests here rebuild mission 1 with a small, known set of enemies, releasers, pickups and
// cages, start it in a fresh process and press play before each test body runs. A test then
// reports a contact on an object found by its path and runs frames, since the contact is delivered
// only in the next physics step. Results are read from the scene tree, the shared flags, the
// animator states and the store. Each test has its own fixture object, so edits to the mission
// content do not reach the next test.
std::vector<EnemyContent> enemies(int n) {
  std::vector<EnemyContent> out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    out[static_cast<std::size_t>(i)].name = "enemy[" + std::to_string(i) + "]";
  return out;
}

ReleaserContent releaser(ReleaserKind kind, int group) {
  ReleaserContent r;
  r.kind = kind;
  r.enemies = enemies(group);
  return r;
}

// Mission 1 rebuilt with one of everything the hero can touch.
class Triggers : public MissionScene {
 protected:
  // The content must be edited before start(1), which builds the process from it. A fatal failure
  // inside begin_play() also keeps the test body from running, because gtest checks for one after
  // SetUp.
  void SetUp() override {
    MissionContent& m = mission(1);
    m.kill_target = 2;
    m.enemies = enemies(2);
    m.stories.clear();
    // The group sizes feed the enemy count in the releaser test: 2 from the level itself, then 2,
    // 2 and 3.
    m.releasers = {releaser(ReleaserKind::MapGet, 2), releaser(ReleaserKind::PoliceActive, 2),
                   releaser(ReleaserKind::TheifActive, 3)};
    // Paths count pickups within their kind, so the fourth entry here is health[0]. Two packs
    // serve the same-step case and the third goes above the maximum.
    m.pickups = {{PickupKind::Key, {}},    {PickupKind::Bottle1, {}}, {PickupKind::Bottle2, {}},
                 {PickupKind::Health, {}}, {PickupKind::Health, {}},  {PickupKind::Health, {}}};
    // Cages share one index across both kinds: cage[1] is the one with two prisoners.
    m.cages = {{CageKind::OnePrisoner, {}}, {CageKind::TwoPrisoners, {}}};
    m.pick_spots.clear();
    start(1);
    begin_play();
  }
  std::string in_level(std::string_view path) { return "level[0]/" + std::string(path); }
  // Asks whether the object still exists, while shown() also needs it to be active. Removed
  // pickups call for this one, hidden panels for shown().
  bool present(std::string_view path) { return engine().find_path(in_level(path)) != nullptr; }
  void step() { frames(2); }  // at least one physics step
  std::string anim(std::string_view path) { return at(in_level(path)).get<Animator>()->state(); }
};

TEST_F(Triggers, OnlyTheObjectTaggedPlayerCounts) {
  // The probe carries a wrong tag, and the limb shows that the tag of a parent does not count for
  // its child.
  Object& enemy = tagged("enemy_probe", "Enemy");
  Object& limb = engine().create("limb", &hero());  // a collider below the hero, untagged
  for (Object* o : {&enemy, &limb}) {
    enter(in_level("key"), o);
    enter(in_level("bottle_1"), o);
    enter(in_level("health[0]"), o);
    enter(in_level("map_get[0]"), o);
    enter(in_level("police_active[0]"), o);
    enter(in_level("theif_active[0]"), o);
    collide(in_level("cage[0]"), o);
  }
  // One second outlasts the delayed effects too, the bottle's 0.2 s and the cage's 0.5 s, so a
  // late reaction would be caught.
  seconds(1);
  EXPECT_FALSE(shared().key);
  EXPECT_FALSE(shared().increasehealth);
  for (const char* path : {"key", "bottle_1", "health[0]", "map_get[0]"})
    EXPECT_TRUE(present(path)) << path;
  EXPECT_FALSE(shown(in_level("power1")));
  EXPECT_FALSE(shown(in_level("New_Enemies[0]")));
  EXPECT_FALSE(shown(in_level("police_active[0]/Police_Man_Enemies")));
  // The thief and the cage are visible before any touch and get hidden by one, so here being shown
  // means untouched.
  EXPECT_TRUE(shown(in_level("theif_active[0]/Theif")));
  EXPECT_TRUE(shown(in_level("cage[0]/Cage")));
}

TEST_F(Triggers, TheKeySetsTheFlagAndGoesAtTheEndOfTheFrame) {
  enter(in_level("key"));
  frames(1);
  if (!shared().key) frames(1);  // the first frame may hold no physics step
  EXPECT_TRUE(shared().key);
  EXPECT_FALSE(present("key"));
}

TEST_F(Triggers, ABottleShowsItsPowerAndGoesAFifthOfASecondLater) {
  enter(in_level("bottle_2"));
  ASSERT_TRUE(run_until([&] { return shown(in_level("power2")); }, 0.1));
  // Taken while the bottle still exists; the reference turns false once the object is gone.
  ObjectRef bottle = &at(in_level("bottle_2"));
  frames(11);  // 0.183 s
  EXPECT_TRUE(bottle);
  // 13 frames after the power appeared, 0.217 s, just past the fifth of a second.
  frames(2);
  EXPECT_FALSE(bottle);
  EXPECT_FALSE(shown(in_level("power1")));
}

TEST_F(Triggers, HealthPacksAddFifteenOnceAFrameUncapped) {
  HeroController& hero = hero_controller();
  hero.current_health = 50;
  enter(in_level("health[0]"));
  enter(in_level("health[1]"));  // both in the same physics step
  // Both packs are used up, yet the hero gains 15 once: 50 + 15 = 65, not 80.
  ASSERT_TRUE(run_until([&] { return !present("health[0]"); }, 0.1));
  EXPECT_FALSE(present("health[1]"));
  EXPECT_FLOAT_EQ(hero.current_health, 65);
  EXPECT_FALSE(shared().increasehealth);
  // At full health the 15 go above the maximum, and the hero's recovery takes them back.
  hero.current_health = 100;
  enter(in_level("health[2]"));
  // Stops on the very frame that goes above 100, because one frame later the surplus is gone.
  ASSERT_TRUE(run_until([&] { return hero.current_health > 100; }, 0.1));
  EXPECT_FLOAT_EQ(hero.current_health, 115);
  frames(1);
  EXPECT_FLOAT_EQ(hero.current_health, 100);
}

TEST_F(Triggers, ACageOpensAtTheTouchAndSetsTheKeyHalfASecondLater) {
  // The marker went 0.1 s after the cage started.
  EXPECT_FALSE(present("cage[0]/mmi"));
  collide(in_level("cage[0]"));
  ASSERT_TRUE(run_until([&] { return !shown(in_level("cage[0]/Cage")); }, 0.1));
  EXPECT_FALSE(shown(in_level("cage[0]/Lock")));
  EXPECT_FALSE(shared().key);
  // 28 frames are 0.467 s, still short of half a second; the wait below allows 6 more, up to 0.567
  // s.
  frames(28);
  EXPECT_FALSE(shared().key);  // a goal check in between still sees it false
  EXPECT_NE(anim("cage[0]/prisoner"), "Victory11");
  ASSERT_TRUE(run_until([&] { return shared().key; }, 0.1));
  EXPECT_EQ(anim("cage[0]/prisoner"), "Victory11");

  // The first cage has already set the key flag, so the second is judged by its prisoners'
  // animations.
  collide(in_level("cage[1]"));
  seconds(0.6);
  EXPECT_EQ(anim("cage[1]/prisoner"), "Victory11");
  EXPECT_EQ(anim("cage[1]/prisoner_2"), "Victory11");
}

TEST_F(Triggers, WaveReleasersLetTheirGroupsLoose) {
  // Groups still waiting in their releasers are inactive and therefore not counted.
  EXPECT_EQ(living_enemies(), 2);
  enter(in_level("map_get[0]"));
  step();
  EXPECT_TRUE(shown(in_level("New_Enemies[0]")));
  EXPECT_FALSE(present("map_get[0]"));

  enter(in_level("police_active[0]"));
  step();
  EXPECT_TRUE(shown(in_level("police_active[0]/Police_Man_Enemies")));
  // This group sits below its releaser, which stays in the scene with its collider off, whereas
  // map_get[0] is removed and its group appears elsewhere.
  EXPECT_FALSE(at(in_level("police_active[0]")).get<BoxCollider>()->enabled());

  EXPECT_EQ(anim("theif_active[0]/Theif"), "AttackHit");
  enter(in_level("theif_active[0]"));
  step();
  EXPECT_FALSE(shown(in_level("theif_active[0]/Theif")));
  EXPECT_TRUE(shown(in_level("theif_active[0]/Mission_Enemeis")));
  EXPECT_FALSE(at(in_level("theif_active[0]")).get<BoxCollider>()->enabled());
  EXPECT_EQ(living_enemies(), 2 + 2 + 2 + 3);
}

// A kill-and-key mission: the goal waits for the key with `kill` at the target.
TEST_F(Triggers, KeyAfterTheKillsCompletesAKeyMission) {
  // The copy brings mission 1's number along, so it is set to 2 before the start.
  mission(2) = mission(1);
  mission(2).number = 2;
  start(2);
  begin_play();
  kill(2);
  seconds(0.5);
  EXPECT_EQ(store.get_int(keys::level(2), 0), 0);
  // in_level() is fixed to level[0], so mission 2 needs level(2), which gives "level[1]".
  enter(level(2) + "/key");
  ASSERT_TRUE(run_until([&] { return store.get_int(keys::level(2), 0) == 1; }, 0.1));
  // 270 frames counted from the goal's frame, on which the wait above stopped.
  seconds(4.5);
  EXPECT_TRUE(shown("canvas_MC"));
}

}  // namespace
}  // namespace gb
