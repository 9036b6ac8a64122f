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
    if (!own_enemy_->current_health.watched()) {
      own_enemy_->current_health.watch(this);
      watching_ = true;
      set_late_idle(own_enemy_->current_health > 0);
    }
  }
  if (!E_control)
    engine().log().error("destroy_enemy on " + object().path() + " has no enemy above it");
}

void destroy_enemy::health_fell() {
  if (!removal_scheduled_) set_late_idle(false);
}

// The removal is asked for once: the object goes 5 s after the first frame it was seen dead.
void destroy_enemy::late_update() {
  if (removal_scheduled_) return;
  const bool own = own_enemy_ != nullptr && E_control == own_ref_;
  EnemyCharacter* enemy = own ? own_enemy_ : E_control.get();
  if (enemy == nullptr) return;
  if (enemy->current_health > 0) {
    // Healed again before this step came round: back to waiting for the next fall.
    if (own && watching_) set_late_idle(true);
    return;
  }
  engine().remove(object(), kRemovalDelay);
  removal_scheduled_ = true;
  if (watching_) {
    own_enemy_->current_health.watch(nullptr);
    watching_ = false;
  }
  set_late_idle(true);
}

}  // namespace gb
