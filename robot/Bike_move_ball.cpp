/*
 * On each update, passes its object, the followed vehicle and that vehicle's tag to the shared
 * shot steering; the scene must fill the vehicle reference.
 */
#include "robot/Bike_move_ball.h"

#include "core/keys.h"
#include "platform/wiring.h"
#include "robot/shot_steering.h"

namespace gb {

const Wiring& Bike_move_ball::wiring() const {
  using C = Bike_move_ball;
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::Bike_player>("Bike_player"),
  };
  static constexpr Wiring kWiring{{}, kReferences};
  return kWiring;
}

void Bike_move_ball::update() {
  steer_shot(object(), Bike_player, tags::kBikePlayer);
}

}  // namespace gb
