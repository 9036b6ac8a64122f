/*
 * Shows a control while the player stays in the trigger and records this spot in shared state. A
 * leave hides the control and blocks stay calls until the next physics step clears the mark.
 */
#include "mission/detection.h"

#include "core/keys.h"
#include "platform/engine.h"
#include "platform/wiring.h"

namespace gb {

const Wiring& detection::wiring() const {
  using C = detection;
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::Pick_Button>("Pick_Button"),
  };
  static constexpr Wiring kWiring{{}, kReferences};
  return kWiring;
}

PickSpotShared& detection::shared_spot() {
  return Engine::current().statics<PickSpotShared>();
}

void detection::fixed_update() {
  left_this_step_ = false;
}

void detection::on_trigger_stay(Object& other) {
  if (left_this_step_ || !other.compare_tag(tags::kPlayer)) return;
  if (Object* button = Pick_Button.get()) button->set_active(true);
  PickSpotShared& spot = shared_spot();
  spot.current_car_No = car_No;
  spot.current_car = &object();
}

// The tag is not tested: another object leaving also hides the control, and the next step's stay
// call brings it back for a hero still inside.
void detection::on_trigger_exit(Object&) {
  if (Object* button = Pick_Button.get()) button->set_active(false);
  left_this_step_ = true;
}

}  // namespace gb
