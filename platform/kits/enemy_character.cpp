#include "platform/kits/enemy_character.h"

#include "platform/engine.h"

namespace gb {

void EnemyCharacter::fixed_update() {
  const float dt = engine().delta_time();
  locomotion_step(dt);
  health_step(dt);
  settle();
}

void EnemyCharacter::take_damage(float amount) {
  current_health -= amount;
  current_recovery_delay = health_recovery_delay;
  wake();
}

// Nothing to do: dead and counted, or alive with no delay running and at its maximum (or at
// no number at all, which no step changes).
void EnemyCharacter::settle() {
  const float health = current_health;
  const bool idle =
      health <= 0 ? is_dead
                  : current_recovery_delay <= 0 && !(health > max_health) && !(health < max_health);
  if (idle == waiting_) return;
  waiting_ = idle;
  engine().set_fixed_idle(*this, idle);
}

void EnemyCharacter::wake() {
  if (!waiting_) return;
  waiting_ = false;
  engine().set_fixed_idle(*this, false);
}

void EnemyCharacter::health_step(float dt) {
  if (current_health <= 0) {
    is_dead = true;
    return;
  }
  regenerate(dt);
}

void EnemyCharacter::regenerate(float dt) {
  if (current_recovery_delay > 0) {
    current_recovery_delay -= dt;
  } else if (current_health > max_health) {
    current_health = max_health;
  } else if (current_health < max_health) {
    current_health = lerp(current_health, max_health, health_recovery * dt);
  }
}

}  // namespace gb
