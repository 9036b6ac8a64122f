#include "mission/destroy_enemy.h"

#include "platform/engine.h"

namespace gb {

namespace {
constexpr double kRemovalDelay = 5.0;
}

void destroy_enemy::start() {
  E_control = object().get_in_parent<EnemyCharacter>();
  if (E_control && &E_control->object() == &object()) {
    own_enemy_ = E_control.get();
    own_ref_ = E_control;
  }
  if (!E_control)
    engine().log().error("destroy_enemy on " + object().path() + " has no enemy above it");
}

// The removal is asked for once: the object goes 5 s after the first frame it was seen dead.
void destroy_enemy::late_update() {
  if (removal_scheduled_) return;
  EnemyCharacter* enemy =
      own_enemy_ != nullptr && E_control == own_ref_ ? own_enemy_ : E_control.get();
  if (enemy == nullptr || enemy->current_health > 0) return;
  engine().remove(object(), kRemovalDelay);
  removal_scheduled_ = true;
}

}  // namespace gb
