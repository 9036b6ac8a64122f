/*
 * Shows an enemy group when the player enters the trigger, then asks for its own object's removal.
 */
#include "mission/map_get.h"

#include "core/keys.h"
#include "platform/engine.h"
#include "platform/wiring.h"

namespace gb {

const Wiring& map_get::wiring() const {
  using C = map_get;
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::New_Enemies>("New_Enemies"),
  };
  static constexpr Wiring kWiring{{}, kReferences};
  return kWiring;
}

void map_get::on_trigger_enter(Object& other) {
  if (!other.compare_tag(tags::kPlayer)) return;
  if (Object* group = New_Enemies.get()) group->set_active(true);
  // The releaser goes even when no group is linked.
  engine().remove(object());
}

}  // namespace gb
