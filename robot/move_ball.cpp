/*
 * Hands its own object and `player` to steer_shot() each frame; that call also fills `player` by
 * tag while it is empty.
 */
#include "robot/move_ball.h"

#include "core/keys.h"
#include "platform/wiring.h"
#include "robot/shot_steering.h"

namespace gb {

const Wiring& move_ball::wiring() const {
  using C = move_ball;
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::player>("player"),
  };
  static constexpr Wiring kWiring{{}, kReferences};
  return kWiring;
}

void move_ball::update() {
  steer_shot(object(), player, tags::kParticleObj2);
}

}  // namespace gb
