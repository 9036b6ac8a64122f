#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/memory_store.h"

namespace gb {
namespace {

struct World {
  MemoryStore store;
  HeadlessApplication app{nullptr, "test", 0};
  Engine engine{{&store, &app}};
};

// The world transform worked out from scratch along the parent chain, as a reference.
Vec3 walked_position(const Object& o);
Quat walked_rotation(const Object& o) {
  return o.parent() ? walked_rotation(*o.parent()) * o.local_rotation() : o.local_rotation();
}
Vec3 walked_position(const Object& o) {
  if (o.parent() == nullptr) return o.local_position();
  return walked_position(*o.parent()) + walked_rotation(*o.parent()).rotate(o.local_position());
}

// Every object's world transform is read, the chain changes, and every read must match the
// reference again: a transform kept from before a change would show. Read from the root down
// and from the leaves up, since a read refreshes what lies above it.
void follow_every_change(bool leaves_first) {
  SCOPED_TRACE(leaves_first ? "leaves first" : "root first");
  World w;
  Engine& e = w.engine;
  Object& root = e.create("root");
  Object& middle = e.create("middle", &root);
  Object& leaf = e.create("leaf", &middle);
  Object& other = e.create("other");
  leaf.set_local_position({0, 0, 2});
  middle.set_local_position({1, 0, 0});
  other.set_position({5, 0, 5});
  std::vector<Object*> all = {&root, &middle, &leaf, &other};
  if (leaves_first) all = {&leaf, &middle, &root, &other};
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Step> steps = {
      {"nothing yet", [] {}},
      {"the root moves",
       [&] {
         root.set_position({3, 1, 0});
       }},
      {"the root turns", [&] { root.rotate_about_up(90); }},
      {"the middle moves locally",
       [&] {
         middle.set_local_position({0, 2, 1});
       }},
      {"the middle turns locally",
       [&] { middle.set_local_rotation(Quat::angle_axis(30, kRight)); }},
      {"the leaf is placed in the world",
       [&] {
         leaf.set_position({-1, 0, 4});
       }},
      {"the middle moves under another parent", [&] { middle.set_parent(&other); }},
      {"the old root moves after",
       [&] {
         root.set_position({9, 9, 9});
       }},
      {"the new parent turns", [&] { other.set_rotation(Quat::euler(10, 20, 30)); }},
      {"the middle becomes a root", [&] { middle.set_parent(nullptr); }},
  };
  for (const Step& step : steps) {
    step.change();
    for (const Object* o : all) {
      const Vec3 p = o->position();
      const Vec3 ref = walked_position(*o);
      EXPECT_EQ(p, ref) << step.what << ": " << o->name();
      const Quat q = o->rotation();
      const Quat ref_q = walked_rotation(*o);
      EXPECT_TRUE(q.w == ref_q.w && q.x == ref_q.x && q.y == ref_q.y && q.z == ref_q.z)
          << step.what << ": " << o->name();
      // The axes are kept as well, and must follow every turn along the chain.
      EXPECT_EQ(o->forward(), ref_q.rotate(kForward)) << step.what << ": " << o->name();
      EXPECT_EQ(o->right(), ref_q.rotate(kRight)) << step.what << ": " << o->name();
      EXPECT_EQ(o->up(), ref_q.rotate(kUp)) << step.what << ": " << o->name();
    }
  }
  // Reparenting keeps the world place it had.
  const Vec3 before = leaf.position();
  leaf.set_parent(&root);
  EXPECT_NEAR(Vec3::distance(leaf.position(), before), 0.0f, 1e-5f);
}

TEST(WorldTransform, FollowsEveryChangeOfTheParentChain) {
  follow_every_change(false);
  follow_every_change(true);
}

// The same number, -0 told from 0; any NaN is the same as any other.
bool same(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// A rotation by no turn at all takes a shortcut; it must give what the whole formula gives,
// bit for bit, for -0 and infinities as for any other number.
TEST(WorldTransform, NoTurnGivesWhatTheWholeFormulaGives) {
  const auto formula = [](Quat q, Vec3 v) {
    const Vec3 u{q.x, q.y, q.z};
    const auto cross = [](Vec3 a, Vec3 b) {
      return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    const Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float tiny = std::numeric_limits<float>::denorm_min();
  const float values[] = {0.0f, -0.0f, 1.5f, -3.25f, 1e30f, -1e-30f, tiny, -tiny, inf, -inf, nan};
  const Quat no_turns[] = {Quat::identity(), Quat::identity().inverse()};
  for (const Quat& q : no_turns)
    for (float x : values)
      for (float y : values)
        for (float z : values) {
          const Vec3 v{x, y, z};
          const Vec3 got = q.rotate(v);
          const Vec3 want = formula(q, v);
          ASSERT_TRUE(same(got.x, want.x) && same(got.y, want.y) && same(got.z, want.z))
              << x << " " << y << " " << z << " (w " << q.w << ", x " << q.x << ")";
        }
}

// A write that holds its parent's transform between writes gives what a plain write gives, bit
// for bit, through every change of the chain above it and of the object itself, whether or not
// anything was read in between (a read makes stale transforms fresh again), and leaves what
// hangs below it to follow.
TEST(WorldTransform, AWriteWithAHeldParentIsAPlainWrite) {
  const float inf = std::numeric_limits<float>::infinity();
  const float tiny = std::numeric_limits<float>::denorm_min();
  const std::vector<Vec3> writes = {{1.5f, 0, 2}, {-0.0f, 0, 3},          {2, -0.0f, -0.0f},
                                    {inf, 0, 1},  {1e30f, -1e-30f, tiny}, {4, 0, 4}};
  for (bool read_between : {false, true}) {
    SCOPED_TRACE(read_between ? "read between" : "nothing read");
    World w;
    Engine& e = w.engine;
    struct Twin {
      Object *top, *parent, *object, *child, *other;
    };
    const auto make_twin = [&] {
      Twin t;
      t.top = &e.create("top");
      t.parent = &e.create("parent", t.top);
      t.object = &e.create("object", t.parent);
      t.child = &e.create("child", t.object);
      t.other = &e.create("other");
      t.parent->set_local_position({2, 0, -1});
      t.child->set_local_position({0, 1, 0});
      t.other->set_position({-3, 2, 5});
      t.other->rotate_about_up(45);
      return t;
    };
    Twin held_twin = make_twin();
    Twin plain_twin = make_twin();
    HeldParent held;
    struct Step {
      const char* what;
      std::function<void(Twin&)> change;
    };
    const std::vector<Step> steps = {
        {"nothing", [](Twin&) {}},
        {"the parent moves",
         [](Twin& t) {
           t.parent->set_position({1, 2, 3});
         }},
        {"the parent moves locally",
         [](Twin& t) {
           t.parent->set_local_position({0, 0, -2});
         }},
        {"the top turns", [](Twin& t) { t.top->rotate_about_up(30); }},
        {"nothing after a turn", [](Twin&) {}},
        {"the top moves",
         [](Twin& t) {
           t.top->set_position({5, 0, 5});
         }},
        {"the parent turns back", [](Twin& t) { t.parent->set_rotation(Quat::identity()); }},
        {"the object is put elsewhere",
         [](Twin& t) {
           t.object->set_position({9, 9, 9});
         }},
        {"the object moves locally",
         [](Twin& t) {
           t.object->set_local_position({1, 0, 0});
         }},
        {"the object moves under another", [](Twin& t) { t.object->set_parent(t.other); }},
        {"the object becomes a root", [](Twin& t) { t.object->set_parent(nullptr); }},
        {"the object goes back", [](Twin& t) { t.object->set_parent(t.parent); }},
        {"the top goes to -0",
         [](Twin& t) {
           t.top->set_position({-0.0f, -0.0f, 0});
         }},
    };
    for (const Step& step : steps) {
      step.change(held_twin);
      step.change(plain_twin);
      for (const Vec3& at : writes) {
        if (read_between)
          for (Twin* t : {&held_twin, &plain_twin})
            for (const Object* o : {t->top, t->parent, t->object, t->child}) o->position();
        held_twin.object->set_position(at, held);
        plain_twin.object->set_position(at);
        const auto same_vec = [](Vec3 a, Vec3 b) {
          return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
        };
        const Object& got = *held_twin.object;
        const Object& want = *plain_twin.object;
        ASSERT_TRUE(same_vec(got.local_position(), want.local_position()))
            << step.what << ", " << at.x << " " << at.y << " " << at.z;
        ASSERT_TRUE(same_vec(got.position(), want.position()))
            << step.what << ", " << at.x << " " << at.y << " " << at.z;
        ASSERT_TRUE(same_vec(held_twin.child->position(), plain_twin.child->position()))
            << step.what << ", " << at.x << " " << at.y << " " << at.z;
      }
    }
    // Held for one object, it is not taken for another.
    held_twin.other->set_position({7, 7, 7}, held);
    held_twin.object->set_position({1, 1, 1}, held);
    plain_twin.object->set_position({1, 1, 1});
    EXPECT_EQ(held_twin.object->local_position(), plain_twin.object->local_position());
  }
}

// A root written again and again passes over children that its last write already marked; a
// child brought up to date in between, from whatever side, must be marked again by the next
// write, and so must whatever a held write below it relies on.
TEST(WorldTransform, ARepeatedWriteStillMovesChildrenBroughtUpToDateInBetween) {
  struct Step {
    const char* what;
    std::function<void(Engine&, Object& root, Object& child, Object& loose)> between;
  };
  const std::vector<Step> steps = {
      {"nothing", [](Engine&, Object&, Object&, Object&) {}},
      {"a grandchild is read",
       [](Engine&, Object&, Object& child, Object&) { child.child(0)->position(); }},
      {"the child is read", [](Engine&, Object&, Object& child, Object&) { child.position(); }},
      {"the child is placed in the world",
       [](Engine&, Object&, Object& child, Object&) {
         child.set_position({4, 0, 1});
       }},
      {"the child is turned and read",
       [](Engine&, Object&, Object& child, Object&) {
         child.rotate_about_up(15);
         child.child(0)->position();
       }},
      {"another object comes under the root",
       [](Engine&, Object& root, Object&, Object& loose) { loose.set_parent(&root); }},
      {"a new child is made and read",
       [](Engine& e, Object& root, Object&, Object&) { e.create("new", &root).position(); }},
      {"the root turns", [](Engine&, Object& root, Object&, Object&) { root.rotate_about_up(20); }},
  };
  for (const Step& step : steps) {
    World w;
    Engine& e = w.engine;
    Object& root = e.create("root");
    Object& child = e.create("child", &root);
    Object& grandchild = e.create("grandchild", &child);
    Object& walker = e.create("walker", &root);
    Object& loose = e.create("loose");
    child.set_local_position({1, 0, 0});
    grandchild.set_local_position({0, 0, 2});
    loose.set_position({-2, 3, 0});
    HeldParent held;
    walker.set_position({0, 0, 5}, held);
    root.set_position({0, -0.5f, 0});
    step.between(e, root, child, loose);
    root.set_position({0, 0.25f, 0});
    walker.set_position({1, 0, 5}, held);
    root.set_position({3, 0, 0});
    walker.set_position({2, 0, 5}, held);
    std::vector<Object*> all;
    for (Object* o : root.children()) {
      all.push_back(o);
      for (Object* below : o->children()) all.push_back(below);
    }
    for (const Object* o : all) {
      EXPECT_EQ(o->position(), walked_position(*o)) << step.what << ": " << o->name();
      EXPECT_EQ(o->rotation().rotate(kForward), walked_rotation(*o).rotate(kForward))
          << step.what << ": " << o->name();
    }
  }
}

// A watched object's world position, read, changed from any side and read again: the count of
// watched moves has moved on before the read that shows the change, and again for the same
// change once it was read. Several changes while it stays unread may count once.
struct WatchedChain {
  World w;
  Engine& e = w.engine;
  Object& top = e.create("top");
  Object& parent = e.create("parent", &top);
  Object& object = e.create("object", &parent);
  Object& child = e.create("child", &object);
  Object& sibling = e.create("sibling", &parent);
  Object& placed = e.create("placed");
  Object& unwatched = e.create("unwatched", &placed);
  HeldParent held;
  WatchedChain() {
    parent.set_local_position({2, 0, -1});
    object.set_local_position({0, 0, 3});
    child.set_local_position({0, 1, 0});
    placed.set_position({-3, 2, 5});
    placed.rotate_about_up(45);
    unwatched.set_local_position({1, 0, 0});
    object.watch_position();
    object.set_position({0, 0, 2}, held);  // a held write needs one before it
  }
};

TEST(WorldTransform, AWatchedObjectCountsEveryChangeOfItsPositionBeforeItIsRead) {
  struct Case {
    const char* what;
    void (*change)(WatchedChain& c, float k);
    bool keeps_place = false;  // it may read the same after the change, or a bit off
  };
  const Case cases[] = {
      {"written",
       [](WatchedChain& c, float k) {
         c.object.set_position({k, 0, 2});
       }},
      {"written locally",
       [](WatchedChain& c, float k) {
         c.object.set_local_position({0, k, 3});
       }},
      {"written with its parent held",
       [](WatchedChain& c, float k) {
         c.object.set_position({k, 0, 2}, c.held);
       }},
      {"written with a turned parent held",
       [](WatchedChain& c, float k) {
         if (k == 1) c.parent.rotate_about_up(30);
         c.object.set_position({k, 0, 2}, c.held);
       }},
      {"its parent moved",
       [](WatchedChain& c, float k) {
         c.parent.set_position({k, 0, 0});
       }},
      {"its parent moved locally",
       [](WatchedChain& c, float k) {
         c.parent.set_local_position({0, 0, k});
       }},
      {"the top turned", [](WatchedChain& c, float) { c.top.rotate_about_up(25); }},
      {"the top turned locally",
       [](WatchedChain& c, float k) {
         c.top.set_local_rotation(Quat::angle_axis(10 * k, kRight));
       }},
      {"moved under a placed object and back",
       [](WatchedChain& c, float k) {
         c.object.set_parent(static_cast<int>(k) % 2 == 1 ? &c.placed : &c.parent);
       },
       true},
      {"written, then its parent moved, unread between",
       [](WatchedChain& c, float k) {
         c.object.set_position({k, 0, 2});
         c.parent.set_position({0, k, 0});
       }},
      {"its parent moved, then the top, unread between",
       [](WatchedChain& c, float k) {
         c.parent.set_position({k, 0, 0});
         c.top.set_position({0, 0, k});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WatchedChain chain;
    for (int k = 1; k <= 3; ++k) {
      const Vec3 before = chain.object.position();
      const std::uint64_t count = chain.e.watched_moves();
      c.change(chain, static_cast<float>(k));
      EXPECT_GT(chain.e.watched_moves(), count) << "change " << k;
      const Vec3 after = chain.object.position();
      EXPECT_EQ(after, walked_position(chain.object)) << "change " << k;
      if (!c.keeps_place) {
        EXPECT_NE(after, before) << "change " << k << ": nothing changed";
      }
    }
  }
}

// What leaves a watched object's world position as it was leaves the count alone.
TEST(WorldTransform, WhatDoesNotMoveAWatchedObjectLeavesTheCountAlone) {
  struct Case {
    const char* what;
    void (*change)(WatchedChain& c);
  };
  const Case cases[] = {
      {"its child moved",
       [](WatchedChain& c) {
         c.child.set_position({4, 4, 4});
       }},
      {"its child turned", [](WatchedChain& c) { c.child.rotate_about_up(30); }},
      {"it turned", [](WatchedChain& c) { c.object.rotate_about_up(30); }},
      {"it was read", [](WatchedChain& c) { c.object.position(); }},
      {"its sibling moved",
       [](WatchedChain& c) {
         c.sibling.set_position({1, 1, 1});
       }},
      {"an unrelated object moved and turned",
       [](WatchedChain& c) {
         c.placed.set_position({7, 0, 7});
         c.placed.rotate_about_up(10);
       }},
      {"an unwatched object moved",
       [](WatchedChain& c) {
         c.unwatched.set_position({0, 5, 0});
       }},
      {"an unwatched object moved with its parent held",
       [](WatchedChain& c) {
         HeldParent other;
         c.unwatched.set_position({0, 5, 0}, other);
         c.unwatched.set_position({0, 6, 0}, other);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WatchedChain chain;
    // Everything read, so that whatever moves would count.
    for (const Object* o : {&chain.top, &chain.parent, &chain.object, &chain.child, &chain.sibling,
                            &chain.placed, &chain.unwatched})
      o->position();
    const Vec3 before = chain.object.position();
    const std::uint64_t count = chain.e.watched_moves();
    c.change(chain);
    EXPECT_EQ(chain.e.watched_moves(), count);
    EXPECT_EQ(chain.object.position(), before);
  }
}

// Keeps an object's held writes as a walker does, counting them, and gives them back when asked.
struct CountingKeeper : PositionKeeper {
  HeldParent* held = nullptr;
  PlannedMove last;
  std::uint32_t writes = 0;
  int asked = 0;
  std::uint32_t key = 0;
  void write(Vec3 world) {
    last.world = HeldParent::shift(held->origin(), world, last.local);
    last.shift = true;
    ++writes;
  }
  void hand_back(Object& object, std::uint32_t k) override {
    ++asked;
    key = k;
    object.take_kept(last, std::exchange(writes, 0), *held);
  }
};

// An object under a parent that turns nothing, just written with its parent held, a child below
// it; and its twin, written plainly.
struct KeptChain {
  World w;
  Engine& e = w.engine;
  Object& top = e.create("top");
  Object& parent = e.create("parent", &top);
  Object& object = e.create("object", &parent);
  Object& child = e.create("child", &object);
  Object& other = e.create("other");
  HeldParent held;
  KeptChain() {
    parent.set_local_position({2, 0, -1});
    child.set_local_position({0, 1, 0});
    other.set_position({-3, 2, 5});
    object.set_position({0.5f, 0, 0.25f}, held);
    object.set_position({0.75f, 0, 0.5f}, held);
  }
};

bool same_vec(Vec3 a, Vec3 b) {
  return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
}

// While its writes are kept, nothing holds the object; whatever reads or changes where it stands
// first asks for them, once, and finds it where the writes would have left it. Then the count of
// its moves has gone on by the writes kept, and a write with its held parent holds again.
TEST(WorldTransform, KeptWritesAreHandedBackBeforeAnyReadOrChange) {
  struct Case {
    const char* what;
    void (*act)(KeptChain& c);
  };
  const Case cases[] = {
      {"read", [](KeptChain& c) { c.object.position(); }},
      {"read locally", [](KeptChain& c) { c.object.local_position(); }},
      {"its child read", [](KeptChain& c) { c.child.position(); }},
      {"written",
       [](KeptChain& c) {
         c.object.set_position({1, 1, 1});
       }},
      {"written locally",
       [](KeptChain& c) {
         c.object.set_local_position({1, 1, 1});
       }},
      {"its child written",
       [](KeptChain& c) {
         c.child.set_position({0, 3, 0});
       }},
      {"watched", [](KeptChain& c) { c.object.watch_position(); }},
      {"moved under another", [](KeptChain& c) { c.object.set_parent(&c.other); }},
      {"its parent moved",
       [](KeptChain& c) {
         c.parent.set_position({0, 0, 4});
       }},
      {"its parent turned", [](KeptChain& c) { c.parent.rotate_about_up(30); }},
      {"the top turned", [](KeptChain& c) { c.top.rotate_about_up(30); }},
  };
  const Vec3 writes[] = {{1, 0, 0.75f}, {1.25f, 0, 1}, {1.5f, 0, 1.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeptChain kept, plain;
    CountingKeeper keeper;
    keeper.held = &kept.held;
    ASSERT_TRUE(kept.object.keep_writes_with(keeper, 7, kept.held));
    const HeldParent before = kept.held;  // a holder of the object as it stood when kept
    EXPECT_FALSE(kept.held.holds(kept.object));
    for (const Vec3& at : writes) {
      keeper.write(at);
      plain.object.set_position(at, plain.held);
    }
    EXPECT_EQ(keeper.asked, 0);
    c.act(kept);
    c.act(plain);
    EXPECT_EQ(keeper.asked, 1);
    EXPECT_EQ(keeper.key, 7u);
    EXPECT_FALSE(before.holds(kept.object));  // the writes kept moved it
    for (const auto& [got, want] :
         {std::pair{&kept.object, &plain.object}, std::pair{&kept.child, &plain.child}}) {
      EXPECT_TRUE(same_vec(got->position(), want->position())) << got->name();
      EXPECT_TRUE(same_vec(got->local_position(), want->local_position())) << got->name();
    }
    EXPECT_EQ(keeper.asked, 1);
  }
}

TEST(WorldTransform, KeptWritesHandedBackLetTheHeldParentHoldAgain) {
  for (std::uint32_t kept_writes : {0u, 2u}) {
    SCOPED_TRACE(kept_writes);
    KeptChain kept, plain;
    CountingKeeper keeper;
    keeper.held = &kept.held;
    ASSERT_TRUE(kept.object.keep_writes_with(keeper, 0, kept.held));
    const HeldParent before = kept.held;
    for (std::uint32_t i = 0; i < kept_writes; ++i) {
      const Vec3 at{1, 0, static_cast<float>(i)};
      keeper.write(at);
      plain.object.set_position(at, plain.held);
    }
    kept.object.position();
    EXPECT_EQ(before.holds(kept.object), kept_writes == 0);  // no writes, nothing moved it
    EXPECT_TRUE(kept.held.holds(kept.object));
    kept.object.set_position({3, 0, 3}, kept.held);
    plain.object.set_position({3, 0, 3}, plain.held);
    EXPECT_TRUE(same_vec(kept.object.local_position(), plain.object.local_position()));
    EXPECT_TRUE(same_vec(kept.child.position(), plain.child.position()));
    // Right after a write with it, it may be kept again.
    kept.object.set_position({3, 0, 4}, kept.held);
    EXPECT_TRUE(kept.object.keep_writes_with(keeper, 1, kept.held));
    EXPECT_EQ(keeper.asked, 1);
  }
}

// Only right after a held write of an unwatched object under a parent that turns nothing, with
// nothing moved since and everything below it still to be worked out, may its writes be kept.
TEST(WorldTransform, WritesAreKeptOnlyWhereMoreOfThemChangeNothingElse) {
  struct Case {
    const char* what;
    void (*before)(KeptChain& c);
  };
  const Case cases[] = {
      {"watched", [](KeptChain& c) { c.object.watch_position(); }},
      {"written since",
       [](KeptChain& c) {
         c.object.set_position({4, 0, 4});
       }},
      {"its parent moved since",
       [](KeptChain& c) {
         c.parent.set_position({0, 0, 4});
       }},
      {"its child worked out since", [](KeptChain& c) { c.child.position(); }},
      {"a root",
       [](KeptChain& c) {
         c.object.set_parent(nullptr);
         c.object.set_position({1, 0, 1}, c.held);
         c.object.set_position({2, 0, 1}, c.held);
       }},
      {"under a turned parent",
       [](KeptChain& c) {
         c.parent.rotate_about_up(10);
         c.object.set_position({1, 0, 1}, c.held);
         c.object.set_position({2, 0, 1}, c.held);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeptChain chain;
    CountingKeeper keeper;
    keeper.held = &chain.held;
    c.before(chain);
    EXPECT_FALSE(chain.object.keep_writes_with(keeper, 0, chain.held));
    chain.object.position();
    EXPECT_EQ(keeper.asked, 0);
  }
  // The same chain as it was made is kept.
  KeptChain chain;
  CountingKeeper keeper;
  keeper.held = &chain.held;
  EXPECT_TRUE(chain.object.keep_writes_with(keeper, 0, chain.held));
}

}  // namespace
}  // namespace gb
