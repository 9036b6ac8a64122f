// Walkers that keep their objects' position writes to themselves between reads: a world read
// only now and then must stand, bit for bit, where the same world read after every frame stands,
// however and from whichever side its walkers' objects are read or changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "mission/Patrolligpoints.h"
#include "platform/engine.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/memory_store.h"
#include "platform/kits/navigation.h"
#include "platform/kits/walkers.h"

namespace gb {
namespace {

constexpr double kFrame = 1.0 / 60;

std::uint32_t bits_of(float f) {
  std::uint32_t b = 0;
  std::memcpy(&b, &f, sizeof b);
  return b;
}
bool same_bits(Vec3 a, Vec3 b) {
  return bits_of(a.x) == bits_of(b.x) && bits_of(a.y) == bits_of(b.y) &&
         bits_of(a.z) == bits_of(b.z);
}

// How a patrol is laid out; the defaults keep every walk a plain shift.
struct Layout {
  Vec3 group{2, 0, -1};
  float group_turn = 0;  // degrees about up
  Vec3 pacer_to{-4, 0, 6};
  float pacer_speed = 2;
  Vec3 pacer_from{1, 0, 0};  // local, under the group
};

// Under a group that turns nothing: a mover on a route with an object below it, a plain agent
// walking to a destination and an object that stands still. Before them all, a walker at the
// top level and an agent on a hidden object that starts once shown; another group, turned, to
// move under.
struct Patrol {
  MemoryStore store;
  HeadlessApplication app{nullptr, "t", 3};
  Engine engine{{&store, &app}};
  Object* hidden = nullptr;
  Object* lead = nullptr;
  Object* top = nullptr;
  Object* group = nullptr;
  Object* turned = nullptr;
  Object* walker = nullptr;
  Object* below = nullptr;
  Object* pacer = nullptr;
  Object* still = nullptr;
  NavigationAgent* agent = nullptr;
  NavigationAgent* pacer_agent = nullptr;
  Patrolligpoints* mover = nullptr;
  std::vector<int> targets;  // the mover's waypoint after every frame
  // What the checks read, by handle: some cases remove objects.
  std::vector<ObjectRef> walked;
  ObjectRef walker_ref;

  explicit Patrol(const Layout& l = {}) {
    Engine::Construction build(engine);
    hidden = &engine.create("hidden");
    hidden->set_position({-2, 0, 0});
    hidden->add<NavigationAgent>().set_destination({-2, 0, 9});
    hidden->set_active(false);
    lead = &engine.create("lead");
    lead->add<NavigationAgent>().set_destination({9, 0, 9});
    top = &engine.create("top");
    group = &engine.create("group", top);
    group->set_position(l.group);
    group->rotate_about_up(l.group_turn);
    turned = &engine.create("turned");
    turned->set_position({-1, 0, 2});
    turned->rotate_about_up(30);
    walker = &engine.create("walker", group);
    walker->set_local_position({0, 0, 0});
    below = &engine.create("below", walker);
    below->set_local_position({0, 1, 0.5f});
    agent = &walker->add<NavigationAgent>();
    mover = &walker->add<Patrolligpoints>();
    mover->sequenced = true;
    mover->StoppingDistance = 1;
    mover->speed = 3;
    for (Vec3 p : {Vec3{2, 0, 2}, Vec3{5, 0, 3}, Vec3{5, 0, -1}}) {
      Object& point = engine.create("waypoint");
      point.set_position(p);
      mover->waypoints.emplace_back(&point);
    }
    pacer = &engine.create("pacer", group);
    pacer->set_local_position(l.pacer_from);
    pacer_agent = &pacer->add<NavigationAgent>();
    pacer_agent->speed = l.pacer_speed;
    pacer_agent->set_destination(l.pacer_to);
    still = &engine.create("still", group);
    still->set_local_position({0, 0, 1});
    walker_ref = walker;
    walked = {lead, hidden, walker, below, pacer};
  }

  // Every position that walking changes, bit for bit, where the walks head and the count of
  // watched moves; a removed object leaves a mark instead.
  std::vector<std::uint32_t> state() const {
    std::vector<std::uint32_t> bits;
    const auto put = [&](Vec3 v) {
      for (float f : {v.x, v.y, v.z}) bits.push_back(bits_of(f));
    };
    for (const ObjectRef& ref : walked) {
      const Object* o = ref.get();
      if (o == nullptr) {
        bits.push_back(0xdeadu);
        continue;
      }
      put(o->position());
      put(o->local_position());
    }
    bits.push_back(static_cast<std::uint32_t>(mover_target()));
    bits.push_back(static_cast<std::uint32_t>(engine.watched_moves()));
    if (walker_ref) put(agent->destination());
    return bits;
  }
  int mover_target() const { return walker_ref ? mover->number : -1; }
  void frame(double dt) {
    engine.frame(dt);
    targets.push_back(mover_target());
  }
};

// Read after every frame, as the walks go: each frame's writes are handed back at once.
void read_walkers(const Patrol& p) {
  for (const ObjectRef& ref : p.walked)
    if (const Object* o = ref.get()) o->position();
}

// The same patrol twice: one read after every frame, the other only when checked.
struct Twins {
  Patrol eager, lazy;
  explicit Twins(const Layout& l = {}) : eager(l), lazy(l) {}
  void frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) {
      eager.frame(dt);
      read_walkers(eager);
      lazy.frame(dt);
    }
  }
  void expect_same(const std::string& when) const {
    EXPECT_EQ(lazy.state(), eager.state()) << when;
    EXPECT_EQ(lazy.targets, eager.targets) << when;
  }
};

// What a case does mid-walk, and what it read doing it ({} where it reads nothing).
using Act = Vec3 (*)(Patrol& p);

struct Case {
  const char* what;
  Act act;
  Act then = nullptr;    // 50 frames later
  bool changes = false;  // a patrol left without it stands elsewhere 50 frames on
};

// Each case acts on both twins mid-walk, after the lazy one kept its writes for a while; what
// the act read, where everything stands a frame after it and at the end, and every frame's
// waypoint must agree. A case that changes the walk leaves a patrol without it elsewhere 50
// frames on.
void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Twins t;
    Patrol without;
    const auto all_frames = [&](int n) {
      t.frames(n);
      for (int i = 0; i < n; ++i) without.frame(kFrame);
    };
    all_frames(50);  // the mover reaches its first waypoint near frame 40
    ASSERT_GT(t.eager.targets.back(), 0);
    const Vec3 eager_read = c.act(t.eager);
    const Vec3 lazy_read = c.act(t.lazy);
    EXPECT_TRUE(same_bits(lazy_read, eager_read));
    // Checked a frame on: what the act set going (a start, a removal) runs while the lazy
    // twin's writes are still kept.
    all_frames(1);
    t.expect_same("a frame after");
    all_frames(49);
    if (c.changes) {
      EXPECT_NE(t.lazy.state(), without.state()) << "the act changed nothing";
    }
    if (c.then != nullptr) {
      EXPECT_TRUE(same_bits(c.then(t.lazy), c.then(t.eager)));
      all_frames(1);
      t.expect_same("a frame after the second act");
    }
    all_frames(190);  // past the end of the route
    t.expect_same("at the end");
  }
}

// Any read of where a walker's object stands, or of what hangs below it, gets the writes its
// walker kept; so does any change of it or of anything above it, turns included.
TEST(WalkersKept, ReadsAndChangesOfAWalkingObjectSeeEveryWriteKept) {
  run_cases({
      {"its position read", [](Patrol& p) { return p.walker->position(); }},
      {"its local position read", [](Patrol& p) { return p.walker->local_position(); }},
      {"the object below read", [](Patrol& p) { return p.below->position(); }},
      {"the object below read locally", [](Patrol& p) { return p.below->local_position(); }},
      {"an object beside it read", [](Patrol& p) { return p.still->position(); }},
      {"the walker beside it read", [](Patrol& p) { return p.pacer->position(); }},
      {"its group read", [](Patrol& p) { return p.group->position(); }},
      {"watched",
       [](Patrol& p) {
         p.walker->watch_position();
         return Vec3{};
       }},
      {"turned itself",
       [](Patrol& p) {
         p.walker->rotate_about_up(40);
         return p.below->position();
       }},
      {"moved under a turned group and back",
       [](Patrol& p) {
         p.walker->set_parent(p.turned);
         return p.walker->local_position();
       },
       [](Patrol& p) {
         p.walker->set_parent(p.group);
         return p.walker->local_position();
       },
       true},
      {"moved under a turned group",
       [](Patrol& p) {
         p.walker->set_parent(p.turned);
         return Vec3{};
       },
       nullptr, true},
      {"made a root",
       [](Patrol& p) {
         p.walker->set_parent(nullptr);
         return p.walker->local_position();
       },
       nullptr, true},
      {"put elsewhere",
       [](Patrol& p) {
         p.walker->set_position({3, 0, 1});
         return Vec3{};
       },
       nullptr, true},
      {"moved locally",
       [](Patrol& p) {
         p.walker->set_local_position({1, 0, 2});
         return Vec3{};
       },
       nullptr, true},
      {"the object below written",
       [](Patrol& p) {
         p.below->set_position({0, 2, 0});
         return p.below->local_position();
       },
       nullptr, true},
      {"the object below moved locally",
       [](Patrol& p) {
         p.below->set_local_position({1, 1, 1});
         return Vec3{};
       },
       nullptr, true},
      {"its group moved",
       [](Patrol& p) {
         p.group->set_position({1, 0, -2});
         return Vec3{};
       },
       nullptr, true},
      {"its group moved locally",
       [](Patrol& p) {
         p.group->set_local_position({0, 0, -3});
         return Vec3{};
       },
       nullptr, true},
      {"the top moved",
       [](Patrol& p) {
         p.top->set_position({0.5f, 0, 0});
         return Vec3{};
       },
       nullptr, true},
      // From then on it walks through full steps: a turned parent keeps nothing.
      {"its group turned",
       [](Patrol& p) {
         p.group->rotate_about_up(25);
         return Vec3{};
       },
       nullptr, true},
      {"the top turned",
       [](Patrol& p) {
         p.top->rotate_about_up(-15);
         return Vec3{};
       },
       nullptr, true},
      {"its group turned and turned back",
       [](Patrol& p) {
         p.group->rotate_about_up(25);
         return p.walker->position();
       },
       [](Patrol& p) {
         p.group->set_rotation(Quat::identity());
         return Vec3{};
       },
       true},
  });
}

// Changes that reach a walker from elsewhere than its object: its components, the other
// walkers, the time. Each leaves the kept writes as the writes themselves would have.
TEST(WalkersKept, ChangesFromAnySideLeaveTheKeptWritesAsTheWritesWould) {
  run_cases({
      {"its agent disabled and enabled again",
       [](Patrol& p) {
         p.agent->set_enabled(false);
         return Vec3{};
       },
       [](Patrol& p) {
         p.agent->set_enabled(true);
         return Vec3{};
       },
       true},
      {"its mover disabled and enabled again",
       [](Patrol& p) {
         p.mover->set_enabled(false);
         return Vec3{};
       },
       [](Patrol& p) {
         p.mover->set_enabled(true);
         return Vec3{};
       },
       true},
      {"hidden and shown",
       [](Patrol& p) {
         p.walker->set_active(false);
         return Vec3{};
       },
       [](Patrol& p) {
         p.walker->set_active(true);
         return Vec3{};
       },
       true},
      {"stopped and resumed",
       [](Patrol& p) {
         p.agent->stop();
         p.pacer_agent->stop();
         return Vec3{};
       },
       [](Patrol& p) {
         p.agent->resume();
         p.pacer_agent->resume();
         return Vec3{};
       },
       true},
      {"slowed",
       [](Patrol& p) {
         p.agent->set_speed(1.25f);
         p.pacer_agent->set_speed(0.5f);
         return Vec3{};
       },
       nullptr, true},
      {"sent elsewhere",
       [](Patrol& p) {
         p.agent->set_destination({-3, 0, -3});
         p.pacer_agent->set_destination({1, 0, 1});
         return Vec3{};
       },
       nullptr, true},
      {"sent to another waypoint",
       [](Patrol& p) {
         p.agent->set_route_target(2);
         return Vec3{};
       },
       nullptr, true},
      {"its next waypoint moved",
       [](Patrol& p) {
         p.mover->waypoints[2]->set_position({6, 0, 0});
         return Vec3{};
       },
       nullptr, true},
      {"its next waypoint removed",
       [](Patrol& p) {
         p.engine.remove_now(*p.mover->waypoints[2].get());
         return Vec3{};
       },
       nullptr, true},
      {"its object removed",
       [](Patrol& p) {
         Object& gone = *p.walker;
         p.engine.remove_now(gone);
         return gone.position();  // its memory stays until the frame ends
       },
       nullptr, true},
      {"its object removed when the frame ends",
       [](Patrol& p) {
         p.engine.remove(*p.walker);
         return Vec3{};
       },
       nullptr, true},
      {"its group removed",
       [](Patrol& p) {
         Object& gone = *p.pacer;
         p.engine.remove_now(*p.group);
         return gone.local_position();
       },
       nullptr, true},
      // The walkers after the one that goes or comes move a place on.
      {"a walker before it removed",
       [](Patrol& p) {
         p.engine.remove_now(*p.lead);
         return Vec3{};
       },
       nullptr, true},
      {"an agent made before it starts",
       [](Patrol& p) {
         p.hidden->set_active(true);
         return Vec3{};
       },
       nullptr, true},
      {"time stopped and started again",
       [](Patrol& p) {
         p.engine.set_time_scale(0);
         return Vec3{};
       },
       [](Patrol& p) {
         p.engine.set_time_scale(1);
         return Vec3{};
       },
       true},
  });
}

// Walks that may not be kept, or only for some frames, go exactly as those read every frame:
// the walkers must tell them and step them through their objects.
TEST(WalkersKept, WalksThatMayNotBeKeptGoAsThoseReadEveryFrame) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Variant {
    const char* what;
    Layout layout;
    double odd_dt = kFrame;  // of frames 54 to 58
    void (*before_odd)(Patrol& p) = nullptr;
  };
  const Variant variants[] = {
      {"all plain", {}},
      // Over a group at +0 along x, a walk that ends at -0 there is no plain shift.
      {"a destination with a -0 part", {.group = {0, 0, 1}, .pacer_to = {-0.0f, 0, 4}}},
      {"a destination with a -0 part over a group at -0",
       {.group = {-0.0f, 0, 1}, .pacer_to = {-0.0f, 0, 4}}},
      {"the group at +0", {.group = {0, 0, 0}, .pacer_to = {0, 0, 3}}},
      {"the group at -0", {.group = {-0.0f, -0.0f, -0.0f}, .pacer_to = {0, 0, 3}}},
      {"a destination far out", {.pacer_to = {3e6f, 0, 0}, .pacer_speed = 1e6f}},
      {"the group far out", {.group = {2e6f, 0, 0}}},
      // The way there is too long for a float: the walk is not a number along it, and its
      // write is no shift.
      {"sent across the largest floats",
       {.group = {-3e38f, 0, 0}, .pacer_to = {-3e38f, 0, 5}},
       kFrame,
       [](Patrol& p) {
         p.pacer_agent->set_destination({3e38f, 0, 0});
       }},
      {"a turned group", {.group_turn = 30}},
      {"an endless speed", {.pacer_speed = inf}},
      {"an endless speed in frames of no time", {.pacer_speed = inf}, 0.0},
      {"a destination not a number", {.pacer_to = {std::nanf(""), 0, 1}}},
      {"frames of no time", {}, 0.0},
      {"a frame back in time", {}, -kFrame},
      // A step back so long it is endless: the walk is not a number across it.
      {"a frame far back in time", {.pacer_to = {9e5f, 0, 0}, .pacer_speed = 1e4f}, -1e35},
      {"long frames", {}, 0.75},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.what);
    Twins t(v.layout);
    const std::vector<std::uint32_t> start = t.lazy.state();
    t.frames(50);
    t.expect_same("at frame 50");
    t.frames(3);  // unread, the lazy twin keeps its writes again
    for (Patrol* p : {&t.eager, &t.lazy})
      if (v.before_odd != nullptr) v.before_odd(*p);
    // Once kept for a frame, and once for more: a walk that is not a number soon is so in
    // every part, kept or not.
    t.frames(1, v.odd_dt);
    t.expect_same("after the first odd frame");
    t.frames(4, v.odd_dt);
    t.expect_same("after the odd frames");
    t.frames(185);
    t.expect_same("at the end");
    EXPECT_NE(t.lazy.state(), start) << "nothing walked";
  }
}

// A walker whose mover is switched on only once its agent walks, and so keeps its writes.
struct LateMover {
  MemoryStore store;
  HeadlessApplication app{nullptr, "t", 3};
  Engine engine{{&store, &app}};
  Object* walker = nullptr;
  Patrolligpoints* mover = nullptr;
  std::vector<int> targets;

  explicit LateMover(bool mover_first) {
    Engine::Construction build(engine);
    Object& group = engine.create("group");
    group.set_position({1, 0, 0});
    walker = &engine.create("walker", &group);
    if (mover_first) mover = &walker->add<Patrolligpoints>();
    walker->add<NavigationAgent>().set_destination({1, 0, 10});
    if (!mover_first) mover = &walker->add<Patrolligpoints>();
    mover->sequenced = true;
    mover->StoppingDistance = 1;
    mover->speed = 3;
    for (Vec3 p : {Vec3{1, 0, 4}, Vec3{4, 0, 4}}) {
      Object& point = engine.create("waypoint");
      point.set_position(p);
      mover->waypoints.emplace_back(&point);
    }
    mover->set_enabled(false);
  }
  void frames(int n, bool read) {
    for (int i = 0; i < n; ++i) {
      engine.frame(kFrame);
      targets.push_back(mover->number);
      if (read) walker->position();
    }
  }
};

// A mover ahead of its agent that starts while the agent keeps its object's writes checks its
// waypoint before each walk from then on, as it does read every frame; behind the agent, after.
TEST(WalkersKept, AMoverAheadOfItsAgentStartingLateChecksBeforeEachWalk) {
  std::vector<int> behind;
  for (bool mover_first : {true, false}) {
    SCOPED_TRACE(mover_first ? "ahead" : "behind");
    LateMover eager(mover_first), lazy(mover_first);
    eager.frames(20, true);
    lazy.frames(20, false);
    eager.mover->set_enabled(true);
    lazy.mover->set_enabled(true);
    eager.frames(100, true);
    lazy.frames(100, false);
    EXPECT_TRUE(same_bits(lazy.walker->position(), eager.walker->position()));
    EXPECT_TRUE(same_bits(lazy.walker->local_position(), eager.walker->local_position()));
    ASSERT_EQ(lazy.targets, eager.targets);
    EXPECT_GT(std::count(lazy.targets.begin(), lazy.targets.end(), 1), 0);  // it reached one
    if (mover_first) {
      behind = lazy.targets;
    } else {
      EXPECT_NE(lazy.targets, behind);  // the order shows
    }
  }
}

// A walker carried by another, both under a group that turns nothing: the carrier's writes move
// the rider, and the rider's read where the carrier stands, whichever of them walks first.
struct Carried {
  MemoryStore store;
  HeadlessApplication app{nullptr, "t", 3};
  Engine engine{{&store, &app}};
  Object* carrier = nullptr;
  Object* rider = nullptr;

  Carried(bool carrier_first, bool carrier_walks) {
    Engine::Construction build(engine);
    Object& group = engine.create("group");
    group.set_position({1, 0, 1});
    carrier = &engine.create("carrier", &group);
    rider = &engine.create("rider", carrier);
    rider->set_local_position({0, 1, 0});
    NavigationAgent* first = &(carrier_first ? carrier : rider)->add<NavigationAgent>();
    NavigationAgent* second = &(carrier_first ? rider : carrier)->add<NavigationAgent>();
    NavigationAgent& carrier_agent = *(carrier_first ? first : second);
    NavigationAgent& rider_agent = *(carrier_first ? second : first);
    carrier_agent.speed = carrier_walks ? 2.0f : 0.0f;
    carrier_agent.set_destination({6, 0, 1});
    rider_agent.speed = 1;
    rider_agent.set_destination({1, 1, 5});
  }
  std::vector<std::uint32_t> state() const {
    std::vector<std::uint32_t> bits;
    for (const Object* o : {carrier, rider})
      for (Vec3 v : {o->position(), o->local_position()})
        for (float f : {v.x, v.y, v.z}) bits.push_back(bits_of(f));
    return bits;
  }
};

TEST(WalkersKept, AWalkerCarriedByAnotherGoesAsReadEveryFrame) {
  for (bool carrier_first : {true, false}) {
    SCOPED_TRACE(carrier_first ? "the carrier first" : "the rider first");
    Carried eager(carrier_first, true), lazy(carrier_first, true), still(carrier_first, false);
    for (int f = 1; f <= 240; ++f) {
      for (Carried* c : {&eager, &lazy, &still}) c->engine.frame(kFrame);
      eager.rider->position();
      eager.carrier->position();
      if (f % 60 == 0) {
        EXPECT_EQ(lazy.state(), eager.state()) << "frame " << f;
      }
    }
    EXPECT_NE(lazy.state(), still.state());
  }
}

// A follower whose one waypoint is always within reach, so that the walkers call it at the end of
// its route every frame; there it reads where the object below its walker stands.
class ReadsBelow : public Component, public RouteFollower {
 public:
  std::string_view type_name() const override { return "ReadsBelow"; }
  void start() override {
    object().get<NavigationAgent>()->follow(
        *this, {.waypoints = &waypoints, .reach = 100, .in_order = true, .speed = 1});
  }
  void reached_end_of_route() override { reads.push_back(object().child(0)->position()); }
  bool follows_now() const override { return active_and_enabled(); }

  std::vector<ObjectRef> waypoints;
  std::vector<Vec3> reads;
};

struct Reader {
  MemoryStore store;
  HeadlessApplication app{nullptr, "t", 3};
  Engine engine{{&store, &app}};
  Object* walker = nullptr;
  ReadsBelow* follower = nullptr;

  Reader() {
    Engine::Construction build(engine);
    Object& group = engine.create("group");
    group.set_position({0, 0, 2});
    walker = &engine.create("walker", &group);
    engine.create("below", walker).set_local_position({0, 1, 0});
    walker->add<NavigationAgent>();
    follower = &walker->add<ReadsBelow>();
    Object& point = engine.create("far");
    point.set_position({0, 0, 60});
    follower->waypoints.emplace_back(&point);
  }
};

// Read by the walker's own follower in the middle of the walk, the object below it stands where
// every write so far put it, whether or not anything read the walker since.
TEST(WalkersKept, WhatAFollowerReadsBelowItsWalkerFollowsEveryWrite) {
  Reader eager, lazy;
  for (int f = 0; f < 120; ++f) {
    eager.engine.frame(kFrame);
    eager.walker->position();
    lazy.engine.frame(kFrame);
  }
  ASSERT_EQ(lazy.follower->reads.size(), eager.follower->reads.size());
  for (std::size_t i = 0; i < eager.follower->reads.size(); ++i)
    ASSERT_TRUE(same_bits(lazy.follower->reads[i], eager.follower->reads[i])) << "read " << i;
  ASSERT_GT(eager.follower->reads.size(), 100u);
  EXPECT_NE(eager.follower->reads.front(), eager.follower->reads.back());  // it walked
}

}  // namespace
}  // namespace gb
