/*
 * Turns the player's touch into a shared flag and removes the pack; other objects are ignored.
 */
#include "mission/Increase_Health.h"

#include "core/keys.h"
#include "core/shared_values.h"

namespace gb {

void Increase_Health::on_trigger_enter(Object& other) {
  if (!other.compare_tag(tags::kPlayer)) return;
  shared().increasehealth = true;
  engine().remove(object());
}

}  // namespace gb
