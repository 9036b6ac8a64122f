/*
 * Opens a cage when the player collides with it, then finishes the freeing in a timed sequence.
 * The two cage parts vanish at once; the sequence waits, calls the virtual `celebrate` and sets
 * the shared `key` flag. A subclass can change the celebration without touching the order of these
 * steps.
 */
#include "mission/door_check.h"

#include "core/keys.h"
#include "core/shared_values.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/wiring.h"

namespace gb {

const Wiring& door_check::wiring() const {
  using C = door_check;
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::mmi>("mmi"),
      reference<&C::Cage>("Cage"),
      reference<&C::Lock>("Lock"),
      reference<&C::prisoner>("prisoner"),
  };
  static constexpr Wiring kWiring{{}, kReferences};
  return kWiring;
}

namespace {
constexpr double kMarkerDelay = 0.1;
constexpr double kFreeingDelay = 0.5;

void hide(const ObjectRef& o) {
  if (Object* object = o.get()) object->set_active(false);
}
}  // namespace

void door_check::start() {
  if (Object* marker = mmi.get()) engine().remove(*marker, kMarkerDelay);
}

// Every touch repeats the steps; once open, they change nothing more.
void door_check::on_collision_enter(Object& other) {
  if (!other.compare_tag(tags::kPlayer)) return;
  hide(Cage);
  hide(Lock);
  start_sequence(free_prisoners());
}

Sequence door_check::free_prisoners() {
  co_await wait_seconds(kFreeingDelay);
  celebrate();
  shared().key = true;
}

// A missing prisoner or animator skips only the animation; the caller still sets the flag
// afterwards.
void door_check::celebrate() {
  if (Object* p = prisoner.get())
    if (auto* animator = p->get<Animator>()) animator->play("Victory11");
}

}  // namespace gb
