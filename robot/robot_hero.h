#pragma once
// The robot's hero form: the kit's hero controller with the game's extensions.
#include "platform/hero_controller.h"

namespace gb {

class RobotHero : public HeroController {
 public:
  void update() override;
};

}  // namespace gb
