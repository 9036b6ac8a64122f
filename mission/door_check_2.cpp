/*
 * Adds a second prisoner to the base door by overriding the celebration, while collision, delay
 * and flag stay with the base.
 */
#include "mission/door_check_2.h"

#include "platform/animation.h"
#include "platform/wiring.h"

namespace gb {

// This table is returned in place of the base's, so the four inherited references are listed
// again.
const Wiring& door_check_2::wiring() const {
  using C = door_check_2;
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::mmi>("mmi"),
      reference<&C::Cage>("Cage"),
      reference<&C::Lock>("Lock"),
      reference<&C::prisoner>("prisoner"),
      reference<&C::prisoner_2>("prisoner_2"),
  };
  static constexpr Wiring kWiring{{}, kReferences};
  return kWiring;
}

void door_check_2::celebrate() {
  door_check::celebrate();
  if (Object* p = prisoner_2.get())
    if (auto* animator = p->get<Animator>()) animator->play("Victory11");
}

}  // namespace gb
