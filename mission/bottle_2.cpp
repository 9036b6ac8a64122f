/*
 * Shows the linked object when the player enters the trigger, then schedules the removal of the
 * bottle's own object.
 */
#include "mission/bottle_2.h"

#include "core/keys.h"
#include "platform/engine.h"
#include "platform/wiring.h"

namespace gb {

const Wiring& bottle_2::wiring() const {
  using C = bottle_2;
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::power2>("power2"),
  };
  static constexpr Wiring kWiring{{}, kReferences};
  return kWiring;
}

namespace {
constexpr double kRemovalDelay = 0.2;
}

void bottle_2::on_trigger_enter(Object& other) {
  if (!other.compare_tag(tags::kPlayer)) return;
  if (Object* power = power2.get()) power->set_active(true);
  // Runs even when `power2` names no object, so the bottle goes either way.
  engine().remove(object(), kRemovalDelay);
}

}  // namespace gb
