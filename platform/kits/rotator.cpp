/*
 * Turns its object by frame time: 180 over 0.5 s gives 90 degrees.
 */
#include "platform/kits/rotator.h"

#include "platform/engine.h"

namespace gb {

void Rotator::update() {
  object().rotate_about_up(degrees_per_second * engine().delta_time());
}

}  // namespace gb
