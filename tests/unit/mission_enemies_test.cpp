// The enemy helpers and hazards on a bare engine: the waypoint mover on a navigation agent,
// the remover, the hit zone and the vehicle pick spot.
#include <gtest/gtest.h>

#include <set>

#include "core/keys.h"
#include "core/shared_values.h"
#include "mission/Patrolligpoints.h"
#include "mission/dec_health.h"
#include "mission/destroy_enemy.h"
#include "mission/detection.h"
#include "mission/enemy_ai.h"
#include "platform/engine.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/memory_store.h"
#include "platform/kits/navigation.h"
#include "platform/kits/rotator.h"
#include "platform/physics.h"

namespace gb {
namespace {

constexpr double kFrame = 1.0 / 60;

class World : public ::testing::Test {
 protected:
  Object& make(std::string name, Vec3 position = {}, Object* parent = nullptr) {
    Engine::Construction build(engine);
    Object& o = engine.create(std::move(name), parent);
    o.set_position(position);
    return o;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kFrame);
  }
  bool logged_error_containing(std::string_view text) {
    for (const TraceLine& l : engine.log().lines())
      if (l.kind == TraceKind::Error && l.text.find(text) != std::string::npos) return true;
    return false;
  }

  MemoryStore store;
  HeadlessApplication app{nullptr, "t", 7};
  Engine engine{{&store, &app}};
};

class Patrol : public World {
 protected:
  // A walker at the origin with a route through `points`.
  Patrolligpoints& walker(std::vector<Vec3> points, bool sequenced, int radius, float speed = 6) {
    Object& o = make("walker");
    o.add<NavigationAgent>();
    auto& mover = o.add<Patrolligpoints>();
    mover.sequenced = sequenced;
    mover.StoppingDistance = radius;
    mover.speed = speed;
    for (std::size_t i = 0; i < points.size(); ++i)
      mover.waypoints.emplace_back(&make("waypoints[" + std::to_string(i) + "]", points[i]));
    rotor_ = &make("rotor", {}, &o).add<Rotator>();
    return mover;
  }
  NavigationAgent& agent(Patrolligpoints& m) { return *m.object().get<NavigationAgent>(); }
  Rotator* rotor_ = nullptr;
};

TEST_F(Patrol, AgentWalksStraightAtItsSpeedAndStopsOnItsDestination) {
  Object& o = make("agent");
  auto& agent = o.add<NavigationAgent>();
  agent.speed = 3;
  agent.set_destination({0, 0, 2});
  frames(30);  // 0.5 s at 3 per second
  EXPECT_NEAR(o.position().z, 1.5f, 1e-4);
  frames(30);
  EXPECT_EQ(o.position(), (Vec3{0, 0, 2}));
  EXPECT_TRUE(agent.arrived());
  agent.stop();
  agent.set_destination({0, 0, 0});
  frames(30);
  EXPECT_EQ(o.position(), (Vec3{0, 0, 2}));  // a new destination does not undo the stop
  agent.resume();
  frames(60);
  EXPECT_EQ(o.position(), (Vec3{0, 0, 0}));
}

TEST_F(Patrol, SequencedRouteRunsInOrderAndStopsForGoodAtItsEnd) {
  Patrolligpoints& m = walker({{0, 0, 3}, {3, 0, 3}, {3, 0, 0}}, true, 1);
  frames(1);
  EXPECT_EQ(agent(m).destination(), (Vec3{0, 0, 3}));
  EXPECT_FLOAT_EQ(agent(m).speed, 6);
  std::vector<int> targets{m.number};
  for (int i = 0; i < 300; ++i) {
    frames(1);
    if (m.number != targets.back()) targets.push_back(m.number);
  }
  EXPECT_EQ(targets, (std::vector<int>{0, 1, 2, 0}));
  // Stopped within the radius of the last waypoint, headed for the first, rotor off.
  EXPECT_TRUE(agent(m).is_stopped());
  EXPECT_LT(Vec3::distance(m.object().position(), {3, 0, 0}), 1.0f);
  EXPECT_EQ(agent(m).destination(), (Vec3{0, 0, 3}));
  EXPECT_FALSE(rotor_->enabled());
  const Vec3 rest = m.object().position();
  frames(300);
  EXPECT_EQ(m.object().position(), rest);
}

TEST_F(Patrol, SequencedRouteOfOneWaypointStopsOnArriving) {
  Patrolligpoints& m = walker({{0, 0, 4}}, true, 1);
  frames(120);
  EXPECT_TRUE(agent(m).is_stopped());
  EXPECT_EQ(m.number, 0);
  EXPECT_FALSE(rotor_->enabled());
}

TEST_F(Patrol, RandomRouteWithRadiusZeroWalksToItsFirstPickAndStaysThere) {
  Patrolligpoints& m = walker({{0, 0, 3}, {3, 0, 3}, {3, 0, 0}, {-3, 0, 0}}, false, 0);
  frames(1);
  const int first = m.number;
  const Vec3 target = m.waypoints[static_cast<std::size_t>(first)]->position();
  frames(600);
  EXPECT_EQ(m.number, first);
  EXPECT_EQ(m.object().position(), target);
  EXPECT_FALSE(agent(m).is_stopped());
  EXPECT_TRUE(rotor_->enabled());
}

TEST_F(Patrol, RandomRouteWithARadiusPicksAgainOnEveryArrival) {
  Patrolligpoints& m = walker({{0, 0, 3}, {3, 0, 3}, {3, 0, 0}, {-3, 0, 0}}, false, 1);
  std::set<int> visited;
  for (int i = 0; i < 1200; ++i) {
    frames(1);
    visited.insert(m.number);
  }
  EXPECT_GE(visited.size(), 3u);
}

TEST_F(Patrol, StopHoldsTheAgentEveryFrame) {
  Patrolligpoints& m = walker({{0, 0, 5}}, true, 1);
  m.Stop = true;
  frames(1);  // the agent, updated before its mover, takes one step on the first frame
  const Vec3 held = m.object().position();
  frames(60);
  EXPECT_TRUE(agent(m).is_stopped());
  EXPECT_EQ(m.object().position(), held);
  EXPECT_LT(held.z, 0.2f);
}

TEST_F(Patrol, SetUpFaultsAreReportedAndLeaveTheMoverIdle) {
  Patrolligpoints& empty = walker({}, false, 1);
  Patrolligpoints& bad = walker({{0, 0, 1}}, true, 1);
  bad.number = 3;
  Object& bare = make("bare");
  bare.add<Patrolligpoints>().waypoints.emplace_back(&make("w", {1, 0, 0}));
  frames(10);
  EXPECT_TRUE(logged_error_containing("walker needs a navigation agent and at least one waypoint"));
  EXPECT_TRUE(logged_error_containing("walker: waypoint 3 is outside its route"));
  EXPECT_TRUE(logged_error_containing("bare needs a navigation agent"));
  EXPECT_FALSE(agent(empty).has_destination());
  EXPECT_FALSE(agent(bad).has_destination());
}

class Enemies : public World {
 protected:
  EnemyAI& enemy(std::string name = "enemy") { return make(std::move(name)).add<EnemyAI>(); }
  dec_health& hit_zone(EnemyAI& e) {
    Object& zone = make("hit_zone", {}, &e.object());
    zone.add<BoxCollider>().is_trigger = true;
    return zone.add<dec_health>();
  }
  Object& tagged(std::string_view tag) {
    Object& o = make("thing");
    o.set_tag(tag);
    return o;
  }
};

TEST_F(Enemies, ADeadEnemyGoesFiveSecondsAfterItWasFirstSeenDead) {
  EnemyAI& e = enemy();
  e.object().add<destroy_enemy>();
  ObjectRef handle = &e.object();
  frames(2);
  e.current_health = 0;
  frames(1);  // seen dead in this frame's late update
  frames(299);
  EXPECT_TRUE(handle);
  frames(1);
  EXPECT_FALSE(handle);
}

// Sets an enemy's health in its own after-all step, in the frame it is armed for.
struct LateHealthSetter : Component {
  std::string_view type_name() const override { return "LateHealthSetter"; }
  void late_update() override {
    if (armed) enemy->current_health = value;
    armed = false;
  }
  EnemyCharacter* enemy = nullptr;
  float value = 0;
  bool armed = false;
};

// The remover sees a death in the very step it runs in, wherever the fall came from: a fall in
// an after-all step before its own is seen in that frame, one after it in the next, and a
// health that fell and rose again before its step is no death.
TEST_F(Enemies, ARemoverSeesEveryFallOnItsTurn) {
  struct Case {
    const char* name;
    bool setters_first;
    std::vector<float> values;  // set one after another in the same frame
    int frames_to_go;           // counted from that frame; 0: never goes
  };
  const Case cases[] = {
      {"fall before the remover's step", true, {0}, 301},
      {"fall after the remover's step", false, {0}, 302},
      {"fall below zero, before", true, {-20}, 301},
      {"fall and rise before", true, {0, 40}, 0},
      {"rise and fall before", true, {40, 0}, 301},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<LateHealthSetter*> setters;
    if (c.setters_first)
      for (std::size_t i = 0; i < c.values.size(); ++i)
        setters.push_back(&make("setter").add<LateHealthSetter>());
    EnemyAI& e = enemy();
    e.object().add<destroy_enemy>();
    if (!c.setters_first)
      for (std::size_t i = 0; i < c.values.size(); ++i)
        setters.push_back(&make("setter").add<LateHealthSetter>());
    ObjectRef handle = &e.object();
    frames(2);
    for (std::size_t i = 0; i < setters.size(); ++i) {
      setters[i]->enemy = &e;
      setters[i]->value = c.values[i];
      setters[i]->armed = true;
    }
    int gone_after = 0;
    for (int f = 1; f <= 400 && gone_after == 0; ++f) {
      frames(1);
      if (!handle) gone_after = f;
    }
    EXPECT_EQ(gone_after, c.frames_to_go);
    if (Object* o = handle.get()) engine.remove(*o);
    for (LateHealthSetter* s : setters) engine.remove(s->object());
    frames(1);
  }
}

TEST_F(Enemies, ARemoverOnAPartRemovesOnlyThatPart) {
  EnemyAI& e = enemy();
  Object& part = make("arm", {}, &e.object());
  part.add<destroy_enemy>();
  ObjectRef root = &e.object();
  ObjectRef arm = &part;
  frames(2);
  e.current_health = -5;
  frames(301);
  EXPECT_FALSE(arm);
  EXPECT_TRUE(root);
}

TEST_F(Enemies, EveryEPlaneEnteringTheHitZoneTakesFiftyAndTheDeathCountsOnce) {
  EnemyAI& e = enemy();
  hit_zone(e);
  Object& zone = *e.object().find_child("hit_zone");
  frames(2);
  engine.physics().enter(zone, tagged(tags::kEPlane));
  engine.physics().enter(zone, tagged(tags::kEPlane));
  engine.physics().enter(zone, tagged(tags::kPlayer));
  frames(2);
  EXPECT_FLOAT_EQ(e.current_health, 0);
  EXPECT_EQ(shared().kill, 1);
  engine.physics().enter(zone, tagged(tags::kEPlane));
  frames(2);
  EXPECT_FLOAT_EQ(e.current_health, -50);  // no lower clamp
  frames(10);
  EXPECT_EQ(shared().kill, 1);
  EXPECT_EQ(store.get_int(keys::kScore, 0), 100);
}

class PickSpot : public World {
 protected:
  void SetUp() override {
    button = &make("Pick_Button");
    button->set_active(false);
    spot = &make("detection[0]");
    spot->add<BoxCollider>().is_trigger = true;
    auto& d = spot->add<detection>();
    d.car_No = 2;
    d.Pick_Button = button;
    hero = &make("hero");
    hero->set_tag(tags::kPlayer);
    other = &make("crate");
    other->set_tag(tags::kEPlane);
  }
  // One frame of 0.02 s runs exactly one physics step.
  void step() { engine.frame(Engine::kPhysicsStep); }
  Object* button = nullptr;
  Object* spot = nullptr;
  Object* hero = nullptr;
  Object* other = nullptr;
};

TEST_F(PickSpot, OffersThePickControlWhileTheHeroIsInside) {
  step();
  engine.physics().enter(*spot, *other);
  step();
  EXPECT_FALSE(button->active_self());  // only the hero counts
  engine.physics().enter(*spot, *hero);
  step();
  EXPECT_TRUE(button->active_self());
  EXPECT_EQ(detection::shared_spot().current_car_No, 2);
  EXPECT_EQ(detection::shared_spot().current_car.get(), spot);

  // Any other collider leaving hides it until the next step shows it again.
  engine.physics().leave(*spot, *other);
  step();
  EXPECT_FALSE(button->active_self());
  step();
  EXPECT_TRUE(button->active_self());

  engine.physics().leave(*spot, *hero);
  step();
  step();
  EXPECT_FALSE(button->active_self());
  // The last spot is remembered after leaving.
  EXPECT_EQ(detection::shared_spot().current_car_No, 2);
}

}  // namespace
}  // namespace gb
