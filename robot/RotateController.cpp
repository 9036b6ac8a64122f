/*
 * Turns the object each frame by the pointer's horizontal move since the previous frame; outside a
 * held drag the angle passed is 0.
 */
#include "robot/RotateController.h"

#include "platform/engine.h"

namespace gb {

void RotateController::update() {
  const Input& input = engine().input();
  float angle = 0;
  if (input.pointer_down()) {
    startPos = input.pointer_position();
  } else if (input.pointer_held()) {
    const Vec2 now = input.pointer_position();
    angle = now.x - startPos.x;
    startPos = now;
  } else if (input.pointer_up()) {
    startPos = {};
  }
  object().rotate_about_up(angle);
}

}  // namespace gb
