// Walkers under many parents, some of them moved now and then: a world read only at the end
// stands, bit for bit, where one read every frame does.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/memory_store.h"
#include "platform/kits/navigation.h"

namespace gb {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kWalkers = 300;

// Each walker under a parent of its own, each parent elsewhere; the walks are plain shifts.
struct Crowd {
  MemoryStore store;
  HeadlessApplication app{nullptr, "t", 3};
  Engine engine{{&store, &app}};
  std::vector<Object*> parents, walkers;

  Crowd() {
    Engine::Construction build(engine);
    for (int i = 0; i < kWalkers; ++i) {
      Object& parent = engine.create("parent");
      parent.set_position({0.37f * static_cast<float>(i), 0, -0.11f * static_cast<float>(i)});
      Object& walker = engine.create("walker", &parent);
      walker.set_local_position({1, 0, 0.5f});
      auto& agent = walker.add<NavigationAgent>();
      agent.speed = 1.5f + 0.01f * static_cast<float>(i % 7);
      agent.set_destination({3.0f - 0.05f * static_cast<float>(i), 0, 7});
      parents.push_back(&parent);
      walkers.push_back(&walker);
    }
  }
  // Every third parent steps aside: its walker's writes go back and it keeps them anew under
  // the parent's new position.
  void move_parents(int round) {
    for (std::size_t i = 0; i < parents.size(); i += 3)
      parents[i]->set_position(parents[i]->position() +
                               Vec3{0.01f * static_cast<float>(round), 0, 0});
  }
  std::vector<std::uint32_t> state() const {
    std::vector<std::uint32_t> bits;
    for (const Object* w : walkers)
      for (Vec3 v : {w->position(), w->local_position()})
        for (float f : {v.x, v.y, v.z}) {
          std::uint32_t b = 0;
          std::memcpy(&b, &f, sizeof b);
          bits.push_back(b);
        }
    return bits;
  }
};

TEST(WalkersParents, ManyParentsAndParentsThatMoveLeaveEveryWalkAsReadEveryFrame) {
  Crowd eager, lazy, still;
  for (int round = 1; round <= 6; ++round) {
    for (int i = 0; i < 40; ++i) {
      eager.engine.frame(kFrame);
      eager.state();  // hands every kept write back at once
      lazy.engine.frame(kFrame);
      still.engine.frame(kFrame);
    }
    eager.move_parents(round);
    lazy.move_parents(round);
  }
  for (int i = 0; i < 30; ++i) {
    eager.engine.frame(kFrame);
    eager.state();
    lazy.engine.frame(kFrame);
    still.engine.frame(kFrame);
  }
  EXPECT_EQ(lazy.state(), eager.state());
  EXPECT_NE(lazy.state(), still.state()) << "moving the parents changed nothing";
}

}  // namespace
}  // namespace gb
