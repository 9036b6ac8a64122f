#include "mission/door_check_2.h"

#include "platform/animation.h"

namespace gb {

void door_check_2::celebrate() {
  door_check::celebrate();
  if (Object* p = prisoner_2.get())
    if (auto* animator = p->get<Animator>()) animator->play("Victory11");
}

}  // namespace gb
