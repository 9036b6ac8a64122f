#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/memory_store.h"

namespace gb {
namespace {

struct Probe : Component {
  std::string_view type_name() const override { return "Probe"; }
  std::vector<std::string>* out = nullptr;
  void awake() override { out->push_back("awake"); }
  void start() override { out->push_back("start"); }
  void update() override { out->push_back("update"); }
  void late_update() override { out->push_back("late"); }
  void fixed_update() override { out->push_back("fixed"); }
};

TEST(Engine, FrameOrder) {
  MemoryStore store;
  HeadlessApplication app(nullptr, "t", 0);
  Engine engine({&store, &app});
  std::vector<std::string> calls;
  {
    Engine::Construction build(engine);
    engine.create("probe").add<Probe>().out = &calls;
  }
  EXPECT_EQ(calls, std::vector<std::string>{"awake"});
  engine.frame(0.02);  // a component steps physics only once it has started
  EXPECT_EQ(calls, (std::vector<std::string>{"awake", "start", "update", "late"}));
  calls.clear();
  engine.frame(0.02);
  EXPECT_EQ(calls, (std::vector<std::string>{"fixed", "update", "late"}));
}

}  // namespace
}  // namespace gb
