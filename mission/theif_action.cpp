#include "mission/theif_action.h"

#include "platform/animation.h"

namespace gb {

void theif_action::start() {
  if (Object* thief = theif.get())
    if (auto* animator = thief->get<Animator>()) animator->play("AttackHit");
}

}  // namespace gb
