#include "mission/destroy_enemy.h"

#include "platform/engine.h"

namespace gb {

namespace {
constexpr double kRemovalDelay = 5.0;
}

void destroy_enemy::start() {
  E_control = object().get_in_parent<EnemyCharacter>();
  if (!E_control)
    engine().log().error("destroy_enemy on " + object().path() + " has no enemy above it");
}

// The removal is asked for once: the object goes 5 s after the first frame it was seen dead.
void destroy_enemy::late_update() {
  EnemyCharacter* enemy = E_control.get();
  if (removal_scheduled_ || enemy == nullptr || enemy->current_health > 0) return;
  engine().remove(object(), kRemovalDelay);
  removal_scheduled_ = true;
}

}  // namespace gb
