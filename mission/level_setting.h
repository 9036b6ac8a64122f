#pragma once
// On each mission's level object: places the hero and announces the kill target.
#include "platform/object.h"

namespace gb {

class level_setting : public Component {
 public:
  std::string_view type_name() const override { return "level_setting"; }
  const Wiring& wiring() const override;
  void start() override;

  int enemies = 1;     // this mission's kill target
  ObjectRef Position;  // the hero's start position and rotation
  ObjectRef Player;    // found when the component starts
};

}  // namespace gb
