#pragma once
// Mover of power 2's projectile: follows the heading of the hero's marker tagged
// "particle_Obj_2", from which the projectile was fired.
#include "platform/object.h"

namespace gb {

class move_ball : public Component {
 public:
  std::string_view type_name() const override { return "move_ball"; }
  const Wiring& wiring() const override;
  void update() override;

  ObjectRef player;  // the marker followed
};

}  // namespace gb
