#pragma once
// Mover of the vehicle's shots: follows the heading of the bike tagged "Bike_player".
#include "platform/object.h"

namespace gb {

class Bike_move_ball : public Component {
 public:
  std::string_view type_name() const override { return "Bike_move_ball"; }
  const Wiring& wiring() const override;
  void update() override;

  ObjectRef Bike_player;  // the vehicle followed
};

}  // namespace gb
