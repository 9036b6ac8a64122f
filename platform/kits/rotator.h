#pragma once
// The character kit's rotator: spins its object about the up axis at a constant rate.
#include "platform/object.h"

namespace gb {

class Rotator : public Component {
 public:
  std::string_view type_name() const override { return "Rotator"; }
  void update() override;

  float degrees_per_second = 180;  // positive turns clockwise seen from above
};

}  // namespace gb
