/*
 * Runs the enemy's physics step as movement, then health, then settling, and books a death once
 * through `is_dead`.
 */
#include "mission/enemy_ai.h"

#include "core/coins.h"
#include "core/shared_values.h"
#include "platform/engine.h"

namespace gb {

void EnemyAI::fixed_update() {
  const float dt = (engine_ != nullptr ? *engine_ : engine()).delta_time();
  locomotion_step(dt);
  health_step(dt);
  settle();
}

void EnemyAI::health_step(float dt) {
  if (current_health <= 0) {
    if (is_dead) return;
    SharedValues& v = shared();
    v.kill = saturating_add(v.kill, 1);
    add_coins(engine().settings(), score);
    is_dead = true;
    v.enemy_kill = saturating_add(v.enemy_kill, 100);
    // Recomputed from the kill total, with the product taken in 64 bits: 3 kills give 300.
    v.enemyscore = saturating_add(0, static_cast<std::int64_t>(v.kill) * 100);
    return;
  }
  regenerate(dt);
}

}  // namespace gb
