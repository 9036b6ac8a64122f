/*
 * Starts the attack animation once, when this component starts; without a linked object or an
 * animator it does nothing.
 */
#include "mission/theif_action.h"

#include "platform/animation.h"
#include "platform/wiring.h"

namespace gb {

const Wiring& theif_action::wiring() const {
  using C = theif_action;
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::theif>("theif"),
  };
  static constexpr Wiring kWiring{{}, kReferences};
  return kWiring;
}

void theif_action::start() {
  if (Object* thief = theif.get())
    if (auto* animator = thief->get<Animator>()) animator->play("AttackHit");
}

}  // namespace gb
