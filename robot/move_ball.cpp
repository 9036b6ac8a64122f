#include "robot/move_ball.h"

#include "core/keys.h"
#include "robot/shot_steering.h"

namespace gb {

void move_ball::update() {
  steer_shot(object(), player, tags::kParticleObj2);
}

}  // namespace gb
