#pragma once
// Turntable for a display model: a horizontal drag of the primary pointer turns the model
// about the world vertical axis, one degree per pixel, clockwise seen from above for a drag
// to the right.
#include "platform/input.h"
#include "platform/object.h"

namespace gb {

class RotateController : public Component {
 public:
  std::string_view type_name() const override { return "RotateController"; }
  void update() override;

  Vec2 startPos;  // pointer position of the previous frame of a drag, in pixels
};

}  // namespace gb
