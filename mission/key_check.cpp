/*
 * Sets the shared `key` flag when the player enters the trigger, then removes itself.
 */
#include "mission/key_check.h"

#include "core/keys.h"
#include "core/shared_values.h"

namespace gb {

void key_check::on_trigger_enter(Object& other) {
  if (!other.compare_tag(tags::kPlayer)) return;
  shared().key = true;
  engine().remove(object());
}

}  // namespace gb
