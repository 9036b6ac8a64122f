/*
 * Swaps the thief for the mission's enemy group when the player enters the trigger, then disarms
 * that trigger.
 */
#include "mission/theif_active.h"

#include "core/keys.h"
#include "platform/physics.h"
#include "platform/wiring.h"

namespace gb {

const Wiring& theif_active::wiring() const {
  using C = theif_active;
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::Theif>("Theif"),
      reference<&C::Mission_Enemeis>("Mission_Enemeis"),
  };
  static constexpr Wiring kWiring{{}, kReferences};
  return kWiring;
}

void theif_active::on_trigger_enter(Object& other) {
  if (!other.compare_tag(tags::kPlayer)) return;
  // Each link is tested on its own, so a missing thief does not hold back the enemies.
  if (Object* thief = Theif.get()) thief->set_active(false);
  if (Object* group = Mission_Enemeis.get()) group->set_active(true);
  if (auto* volume = object().get<BoxCollider>()) volume->set_enabled(false);
}

}  // namespace gb
