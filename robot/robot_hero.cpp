#include "robot/robot_hero.h"

#include "core/shared_values.h"

namespace gb {

void RobotHero::update() {
  HeroController::update();
  // A health pack taken since the last frame adds 15, uncapped; the kit's recovery brings a
  // value above the maximum back down.
  if (shared().increasehealth) {
    current_health += 15;
    shared().increasehealth = false;
  }
}

}  // namespace gb
