#include "platform/kits/enemy_character.h"

#include "platform/engine.h"

namespace gb {

void EnemyCharacter::fixed_update() {
  const float dt = engine().delta_time();
  locomotion_step(dt);
  health_step(dt);
}

void EnemyCharacter::take_damage(float amount) {
  current_health -= amount;
  current_recovery_delay = health_recovery_delay;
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
