#include "mission/dec_health.h"

#include "core/keys.h"
#include "platform/engine.h"

namespace gb {

namespace {
constexpr float kHitDamage = 50;
}

void dec_health::start() {
  E_control = object().get_in_parent<EnemyCharacter>();
  if (!E_control)
    engine().log().error("dec_health on " + object().path() + " has no enemy above it");
}

// No hit reaction and no lower clamp: the enemy's next health step counts the death once.
void dec_health::on_trigger_enter(Object& other) {
  if (!other.compare_tag(tags::kEPlane)) return;
  if (EnemyCharacter* enemy = E_control.get()) enemy->current_health -= kHitDamage;
}

}  // namespace gb
