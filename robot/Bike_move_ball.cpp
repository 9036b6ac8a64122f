#include "robot/Bike_move_ball.h"

#include "core/keys.h"
#include "robot/shot_steering.h"

namespace gb {

void Bike_move_ball::update() {
  steer_shot(object(), Bike_player, tags::kBikePlayer);
}

}  // namespace gb
