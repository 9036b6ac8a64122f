/*
 * Shows an enemy group when the player enters the trigger, then disarms that trigger.
 */
#include "mission/police_active.h"

#include "core/keys.h"
#include "platform/physics.h"
#include "platform/wiring.h"

namespace gb {

const Wiring& police_active::wiring() const {
  using C = police_active;
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::Police_Man_Enemies>("Police_Man_Enemies"),
  };
  static constexpr Wiring kWiring{{}, kReferences};
  return kWiring;
}

void police_active::on_trigger_enter(Object& other) {
  if (!other.compare_tag(tags::kPlayer)) return;
  if (Object* group = Police_Man_Enemies.get()) group->set_active(true);
  // Only the collider is switched off, so the object and its other components stay in the level.
  if (auto* volume = object().get<BoxCollider>()) volume->set_enabled(false);
}

}  // namespace gb
