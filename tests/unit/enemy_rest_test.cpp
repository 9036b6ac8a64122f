// An enemy whose physics step has nothing to do waits without being called; whatever changes
// its health or hits it wakes it, and it then does what it would have done all along.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/keys.h"
#include "core/shared_values.h"
#include "mission/enemy_ai.h"
#include "platform/engine.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/memory_store.h"

namespace gb {
namespace {

constexpr double kFrame = 1.0 / 60;

// Each case lets a new enemy rest for two seconds, changes it between two frames and runs two
// seconds more. An enemy that slept through the change would still hold the values the change
// left, and the expectations rule those out.
TEST(EnemyRest, ARestingEnemyWakesForEveryChangeOfItsHealth) {
  struct Case {
    const char* name;
    std::function<void(EnemyAI&)> change;
    std::function<void(const EnemyAI&)> expect_after_two_seconds;
  };
  const Case cases[] = {
      {"healed below its maximum: recovers", [](EnemyAI& e) { e.current_health = 40; },
       [](const EnemyAI& e) {
         EXPECT_GT(e.current_health, 90.0f);
         EXPECT_LT(e.current_health, 100.0f);
       }},
      {"set above its maximum: brought back down", [](EnemyAI& e) { e.current_health = 130; },
       [](const EnemyAI& e) { EXPECT_EQ(e.current_health, 100.0f); }},
      {"hit: waits out the delay, then recovers", [](EnemyAI& e) { e.take_damage(30); },
       [](const EnemyAI& e) {
         EXPECT_GT(e.current_health, 80.0f);
         EXPECT_LE(e.current_recovery_delay, 0.0f);
       }},
      {"a hit of nothing still runs the delay", [](EnemyAI& e) { e.take_damage(0); },
       [](const EnemyAI& e) {
         EXPECT_EQ(e.current_health, 100.0f);
         EXPECT_LE(e.current_recovery_delay, 0.0f);
       }},
      {"killed: counted once and paid", [](EnemyAI& e) { e.current_health = 0; },
       [](const EnemyAI& e) {
         // Two seconds of frames follow the change, so a count of 1 and a score of 250 show that
         // the death is handled once and not again in later steps.
         EXPECT_TRUE(e.is_dead);
         EXPECT_EQ(e.engine().statics<SharedValues>().kill, 1);
         EXPECT_EQ(e.engine().settings().get_int(keys::kScore, 0), 250);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStore store;
    HeadlessApplication app{nullptr, "t", 0};
    Engine engine{{&store, &app}};
    EnemyAI* e = nullptr;
    {
      // Waking is held back until this block ends, so the three fields are set before the enemy's
      // awake can read them.
      Engine::Construction build(engine);
      e = &engine.create("enemy").add<EnemyAI>();
      e->health_recovery = 2;
      e->health_recovery_delay = 0.5f;
      e->score = 250;
    }
    // 120 frames of 1/60 s make two seconds, well past the half-second recovery delay.
    for (int i = 0; i < 120; ++i) engine.frame(kFrame);  // at rest
    c.change(*e);
    for (int i = 0; i < 120; ++i) engine.frame(kFrame);
    c.expect_after_two_seconds(*e);
  }
}

}  // namespace
}  // namespace gb
