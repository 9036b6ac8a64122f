// The walks of navigation agents and their movers, stepped together once a frame: they follow
// every change of what runs, of where a walker stands and of which walkers there are, as each
// walker's own steps would.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mission/Patrolligpoints.h"
#include "platform/engine.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/memory_store.h"
#include "platform/kits/navigation.h"

namespace gb {
namespace {

constexpr double kFrame = 1.0 / 60;

struct World {
  MemoryStore store;
  HeadlessApplication app{nullptr, "t", 3};
  Engine engine{{&store, &app}};

  Object& make(std::string name, Vec3 position = {}) {
    Engine::Construction build(engine);
    Object& o = engine.create(std::move(name));
    o.set_position(position);
    return o;
  }
  // A walker at `from` on a sequenced route; the mover is added before the agent if asked.
  Patrolligpoints& walker(Vec3 from, std::vector<Vec3> route, int reach, bool mover_first = false) {
    Engine::Construction build(engine);
    Object& o = make("walker", from);
    if (!mover_first) o.add<NavigationAgent>();
    auto& mover = o.add<Patrolligpoints>();
    if (mover_first) o.add<NavigationAgent>();
    mover.sequenced = true;
    mover.StoppingDistance = reach;
    mover.speed = 3;
    for (const Vec3& p : route) mover.waypoints.emplace_back(&make("waypoint", p));
    return mover;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kFrame);
  }
};

// A waypoint is reached within less than the reach, to the last bit: a mover standing still
// (speed 0) on the edge of its reach heads on to the next waypoint only when inside it.
TEST(Walkers, AWaypointIsReachedOnlyWithinLessThanTheReach) {
  const Vec3 offsets[] = {
      {1, 0, 0},           {0.99999994f, 0, 0},           {0.6f, 0, 0.8f},
      {0, 0, -1.0000001f}, {0.70710677f, 0, 0.70710677f}, {0.70710683f, 0, 0.70710677f}};
  for (int reach : {1, 3}) {
    int reached = 0;
    for (const Vec3& offset : offsets) {
      const Vec3 from = offset * static_cast<float>(reach);
      SCOPED_TRACE(testing::Message() << reach << ": " << from.x << " " << from.y << " " << from.z);
      World w;
      Patrolligpoints& mover = w.walker(from, {{0, 0, 0}, {9, 0, 9}}, reach);
      mover.speed = 0;
      w.frames(3);
      ASSERT_EQ(mover.object().position(), from);
      const bool inside = from.length() < static_cast<float>(reach);
      EXPECT_EQ(mover.number, inside ? 1 : 0);
      reached += inside ? 1 : 0;
    }
    // Both sides of the edge are in the table.
    EXPECT_GT(reached, 0);
    EXPECT_LT(reached, static_cast<int>(std::size(offsets)));
  }
}

// A waypoint removed by something else is never reached, the one headed for or the next one
// once the mover turns to it; kept, the same walker reaches them and goes on.
TEST(Walkers, AWaypointRemovedMidRouteIsNeverReached) {
  struct Case {
    int removed;  // -1: none
    int number;   // where the mover is left
  };
  for (const Case c : {Case{-1, 2}, Case{0, 0}, Case{1, 1}}) {
    SCOPED_TRACE(c.removed);
    World w;
    // The second waypoint is within reach of the first.
    Patrolligpoints& mover = w.walker({}, {{0, 0, 5}, {0.5f, 0, 5}, {0, 0, -5}}, 1);
    w.frames(10);
    ASSERT_EQ(mover.number, 0);
    if (c.removed >= 0) w.engine.remove(*mover.waypoints[c.removed].get());
    w.frames(150);  // on the first waypoint by frame 100; on the last not before 250
    EXPECT_EQ(mover.number, c.number);
    if (c.removed >= 0) {
      EXPECT_EQ(mover.object().position(), (Vec3{0, 0, 5}));
    }
  }
}

TEST(Walkers, AHiddenOrDisabledWalkerStandsAndWalksOnFromWhereItStood) {
  World w;
  Object& o = w.make("agent");
  auto& agent = o.add<NavigationAgent>();
  agent.speed = 6;
  agent.set_destination({0, 0, 10});
  w.frames(10);  // 1 m
  const Vec3 stood = o.position();
  EXPECT_NEAR(stood.z, 1.0f, 1e-4);
  o.set_active(false);
  w.frames(10);
  EXPECT_EQ(o.position(), stood);
  o.set_active(true);
  agent.set_enabled(false);
  w.frames(10);
  EXPECT_EQ(o.position(), stood);
  agent.set_enabled(true);
  w.frames(10);
  EXPECT_NEAR(o.position().z, 2.0f, 1e-4);
}

// Put elsewhere between frames, directly or by moving what it hangs from, it walks on from
// where it now stands.
TEST(Walkers, AWalkerPutElsewhereWalksOnFromThere) {
  for (bool by_parent : {false, true}) {
    SCOPED_TRACE(by_parent ? "its parent moved" : "put elsewhere");
    World w;
    Object& parent = w.make("group");
    Object& o = w.make("agent");
    o.set_parent(&parent);
    auto& agent = o.add<NavigationAgent>();
    agent.speed = 6;
    agent.set_destination({0, 0, 10});
    w.frames(5);
    if (by_parent) {
      parent.set_position({4, 0, 10 - o.position().z});
    } else {
      o.set_position({4, 0, 10});
    }
    w.frames(10);  // 1 m straight back along x
    EXPECT_NEAR(o.position().x, 3.0f, 1e-4);
    EXPECT_NEAR(o.position().z, 10.0f, 1e-4);
  }
}

// The mover's check comes before or after the agent's walk as their components were added:
// at 0.5 m from the first waypoint, a mover that checks first already walks to the second.
TEST(Walkers, TheMoverChecksBeforeOrAfterTheWalkAsItsComponentsCame) {
  for (bool mover_first : {false, true}) {
    SCOPED_TRACE(mover_first ? "mover first" : "agent first");
    World w;
    Patrolligpoints& m = w.walker({0, 0, 0.5f}, {{0, 0, 0}, {10, 0, 0}}, 1, mover_first);
    w.frames(1);
    EXPECT_EQ(m.number, 1);
    const Vec3 at = m.object().position();
    if (mover_first) {
      EXPECT_GT(at.x, 0.0f);  // a step towards (10, 0, 0)
      EXPECT_NEAR(at.z, 0.5f, 0.01f);
    } else {
      EXPECT_EQ(at.x, 0.0f);  // a step towards (0, 0, 0)
      EXPECT_NEAR(at.z, 0.45f, 1e-4);
    }
  }
}

// Reached, a waypoint turns the walker to where the next one stands by then, however it was
// moved since the mover started; a mover disabled in between moves on only once enabled again.
TEST(Walkers, TheNextWaypointIsHeadedForWhereItNowStands) {
  for (bool by_parent : {false, true}) {
    SCOPED_TRACE(by_parent ? "its parent moved" : "put elsewhere");
    World w;
    Object& group = w.make("group");
    Patrolligpoints& mover = w.walker({}, {{0, 0, 2}, {5, 0, 2}}, 1);
    Object& next = *mover.waypoints[1].get();
    if (by_parent) next.set_parent(&group);
    w.frames(5);
    mover.set_enabled(false);
    if (by_parent) {
      group.set_position({1, 0, 1});
    } else {
      next.set_position({6, 0, 3});
    }
    w.frames(60);  // on the first waypoint by frame 40
    ASSERT_EQ(mover.number, 0);
    ASSERT_EQ(mover.object().position(), (Vec3{0, 0, 2}));
    mover.set_enabled(true);
    w.frames(1);
    const NavigationAgent& agent = *mover.object().get<NavigationAgent>();
    EXPECT_EQ(mover.number, 1);
    EXPECT_EQ(agent.destination(), (Vec3{6, 0, 3}));
    EXPECT_FLOAT_EQ(agent.speed, 3);
  }
}

// Walkers that go leave the others walking exactly as they would have.
TEST(Walkers, RemovingWalkersLeavesTheOthersRoutesAsTheyWere) {
  const auto run = [](bool remove) {
    auto w = std::make_unique<World>();
    std::vector<Patrolligpoints*> movers;
    for (int i = 0; i < 4; ++i) {
      const float x = static_cast<float>(i) * 5;
      movers.push_back(&w->walker({x, 0, 0}, {{x, 0, 4}, {x + 3, 0, 4}, {x + 3, 0, 0}}, 1));
    }
    std::vector<Vec3> path;
    for (int f = 0; f < 240; ++f) {
      if (remove && f == 30) w->engine.remove(movers[0]->object());
      if (remove && f == 60) w->engine.remove(movers[2]->object());
      w->frames(1);
      for (int i : {1, 3}) path.push_back(movers[static_cast<std::size_t>(i)]->object().position());
    }
    return path;
  };
  const std::vector<Vec3> kept = run(false);
  const std::vector<Vec3> thinned = run(true);
  ASSERT_EQ(kept.size(), thinned.size());
  for (std::size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(kept[i], thinned[i]) << "at " << i;
  EXPECT_NE(kept.front(), kept.back());
}

// However its place changes between frames (by whatever moves it or anything above it, a
// turn included, whether or not anything read it since), a walker walks on from where it
// now stands, 1 m in 10 frames straight for its destination.
TEST(Walkers, AWalkerWalksOnFromWhereverItsPlaceChangedTo) {
  struct Case {
    const char* what;
    void (*change)(Object& top, Object& group, Object& walker, Object& other);
  };
  const Case cases[] = {
      {"put elsewhere",
       [](Object&, Object&, Object& o, Object&) {
         o.set_position({4, 0, 10});
       }},
      {"moved locally",
       [](Object&, Object&, Object& o, Object&) {
         o.set_local_position({3, 0, 8});
       }},
      {"its parent moved",
       [](Object&, Object& g, Object&, Object&) {
         g.set_position({2, 0, 1});
       }},
      {"its parent turned", [](Object&, Object& g, Object&, Object&) { g.rotate_about_up(40); }},
      {"the top moved",
       [](Object& t, Object&, Object&, Object&) {
         t.set_position({-1, 0, 2});
       }},
      {"moved under another", [](Object&, Object&, Object& o, Object& x) { o.set_parent(&x); }},
      {"moved under another and put elsewhere",
       [](Object&, Object&, Object& o, Object& x) {
         o.set_parent(&x);
         o.set_position({4, 0, 10});
       }},
  };
  for (const Case& c : cases) {
    Vec3 ends[2];
    for (bool read_since : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (read_since ? ", read since" : ""));
      World w;
      Object& top = w.make("top");
      Object& group = w.make("group");
      group.set_parent(&top);
      Object& other = w.make("other", {6, 0, 0});
      other.rotate_about_up(-30);
      Object& o = w.make("agent");
      o.set_parent(&group);
      auto& agent = o.add<NavigationAgent>();
      agent.speed = 6;
      agent.set_destination({0, 0, 10});
      w.frames(5);
      c.change(top, group, o, other);
      const Vec3 from = read_since ? o.position() : Vec3{};
      w.frames(10);
      ends[read_since ? 1 : 0] = o.position();
      if (!read_since) continue;
      const Vec3 to_go = Vec3{0, 0, 10} - from;
      const Vec3 want = from + to_go * (1.0f / to_go.length());
      EXPECT_NEAR(Vec3::distance(o.position(), want), 0.0f, 1e-4f);
      // Written through where its parent now stands, too.
      const Object& p = *o.parent();
      const Vec3 through = p.position() + p.rotation().rotate(o.local_position());
      EXPECT_NEAR(Vec3::distance(through, o.position()), 0.0f, 1e-4f);
    }
    EXPECT_EQ(ends[0], ends[1]) << c.what;
  }
}

// A follower whose one waypoint is within reach from the start: the walkers reach the end of its
// route every frame. Armed with a change, it makes it there once.
class EndOfRoute : public Component, public RouteFollower {
 public:
  std::string_view type_name() const override { return "EndOfRoute"; }
  void start() override {
    object().get<NavigationAgent>()->follow(
        *this, {.waypoints = &waypoints, .reach = 1, .in_order = true});
  }
  void reached_end_of_route() override {
    ++ends;
    if (change) std::exchange(change, nullptr)();
  }
  bool follows_now() const override { return active_and_enabled(); }

  std::vector<ObjectRef> waypoints;
  std::function<void()> change;
  int ends = 0;
};

// That follower, and after it a walker under a group, walking.
struct Crossing {
  World w;
  EndOfRoute* follower = nullptr;
  NavigationAgent* later = nullptr;
  Object* group = nullptr;
  Crossing() {
    Engine::Construction build(w.engine);
    Object& first = w.make("follower");
    first.add<NavigationAgent>();
    follower = &first.add<EndOfRoute>();
    follower->waypoints.emplace_back(&w.make("end", {0, 0, 0.5f}));
    group = &w.make("group", {1, 0, 2});
    Object& o = w.make("later");
    o.set_parent(group);
    later = &o.add<NavigationAgent>();
    later->speed = 6;
    later->set_destination({0, 0, 10});
  }
};

// A change made to the later walker by the follower's end of route, in a frame, leaves it as
// the same change made just before that frame would, bit for bit, and unlike no change at all.
void expect_as_if_before_the_frame(void (*change)(Crossing& c)) {
  Crossing during, before, without;
  for (Crossing* x : {&during, &before, &without}) x->w.frames(5);
  const int ends = during.follower->ends;
  ASSERT_GT(ends, 0);
  during.follower->change = [&] { change(during); };
  change(before);
  for (Crossing* x : {&during, &before, &without}) x->w.frames(1);
  ASSERT_EQ(during.follower->ends, ends + 1);
  ASSERT_FALSE(during.follower->change);
  for (int more : {0, 10}) {
    SCOPED_TRACE(testing::Message() << more << " frames after");
    for (Crossing* x : {&during, &before, &without}) x->w.frames(more);
    const Object& got = during.later->object();
    const Object& want = before.later->object();
    EXPECT_EQ(got.position(), want.position());
    EXPECT_EQ(got.local_position(), want.local_position());
    EXPECT_NE(got.position(), without.later->object().position());
  }
}

// A follower's end of route, called while the walkers write their walks, may move or redirect a
// walker that comes after it: that walker does, in the same frame, exactly what it would have
// done had the change come before the frame.
TEST(Walkers, AnEndOfRouteChangesALaterWalkerAsIfBeforeTheFrame) {
  struct Case {
    const char* what;
    void (*change)(Crossing& c);
  };
  const Case cases[] = {
      {"put elsewhere",
       [](Crossing& c) {
         c.later->object().set_position({3, 0, 1});
       }},
      {"sent elsewhere",
       [](Crossing& c) {
         c.later->set_destination({-5, 0, 0});
       }},
      {"stopped", [](Crossing& c) { c.later->stop(); }},
      {"slowed", [](Crossing& c) { c.later->set_speed(2); }},
      {"its parent moved",
       [](Crossing& c) {
         c.group->set_position({2, 0, -1});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect_as_if_before_the_frame(c.change);
  }
}

// Disabled or hidden by a follower's end of route, a later walker no longer steps in that frame,
// as its own step, passed over once it no longer runs, would not have.
TEST(Walkers, AnEndOfRouteThatStopsALaterWalkerRunningStopsItInThatFrame) {
  struct Case {
    const char* what;
    void (*change)(Crossing& c);
  };
  const Case cases[] = {
      {"its agent disabled", [](Crossing& c) { c.later->set_enabled(false); }},
      {"hidden", [](Crossing& c) { c.group->set_active(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect_as_if_before_the_frame(c.change);
  }
}

// A waypoint moved after the walkers last read where the waypoints stand, while the mover heads
// for another one, is headed for where it stands when reached for; moved again after they read
// it again, for its latest place. Removed, it is not headed for: the mover keeps its last
// destination, as it always did.
TEST(Walkers, AWaypointMovedOrRemovedSinceTheWalkersReadItIsHeadedForAsItNowIs) {
  struct Case {
    const char* what;
    void (*change)(World& w, Object& point, Object& group, float k);
    bool removes = false;
  };
  const Case cases[] = {
      {"put elsewhere",
       [](World&, Object& point, Object&, float k) {
         point.set_position({6 + k, 0, 6});
       }},
      {"moved locally",
       [](World&, Object& point, Object&, float k) {
         point.set_local_position({k, 0, 3});
       }},
      {"its parent moved",
       [](World&, Object&, Object& group, float k) {
         group.set_position({k, 0, 1});
       }},
      {"its parent turned",
       [](World&, Object&, Object& group, float) { group.rotate_about_up(20); }},
      {"removed",
       [](World& w, Object& point, Object&, float k) {
         if (k == 2) w.engine.remove(point);
       },
       true},
      {"its parent removed",
       [](World& w, Object&, Object& group, float k) {
         if (k == 2) w.engine.remove(group);
       },
       true},
  };
  const Vec3 third{4, 0, 4};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    Object& group = w.make("group", {0, 0, 1});
    // The first waypoint is within reach from the start: the walkers read the others at once.
    Patrolligpoints& mover = w.walker({}, {{0, 0, 0.5f}, {0, 0, 4}, third, {4, 0, 0}}, 1);
    Object& point = *mover.waypoints[3].get();
    point.set_parent(&group);
    const NavigationAgent& agent = *mover.object().get<NavigationAgent>();
    const auto until = [&](int number) {
      for (int f = 0; f < 300 && mover.number != number; ++f) w.frames(1);
      return mover.number == number;
    };
    ASSERT_TRUE(until(1));
    w.frames(5);
    c.change(w, point, group, 1);
    ASSERT_TRUE(until(2));
    EXPECT_EQ(agent.destination(), third);
    const Vec3 first = c.removes ? Vec3{} : point.position();
    w.frames(5);
    c.change(w, point, group, 2);
    ASSERT_TRUE(until(3));
    if (c.removes) {
      EXPECT_EQ(agent.destination(), third);
      w.frames(60);
      EXPECT_EQ(mover.object().position(), third);
      EXPECT_EQ(mover.number, 3);
      continue;
    }
    EXPECT_NE(first, (Vec3{4, 0, 0}));
    EXPECT_NE(point.position(), first);
    EXPECT_EQ(agent.destination(), point.position());
  }
}

}  // namespace
}  // namespace gb
