#include "platform/kits/navigation.h"

#include "platform/engine.h"

namespace gb {

void NavigationAgent::set_destination(Vec3 destination) {
  destination_ = destination;
  has_destination_ = true;
}

bool NavigationAgent::arrived() const {
  return has_destination_ && object().position() == destination_;
}

void NavigationAgent::update() {
  if (stopped_ || !has_destination_ || speed <= 0) return;
  const Vec3 from = object().position();
  const Vec3 to_go = destination_ - from;
  const float distance = to_go.length();
  const float step = speed * engine().delta_time();
  if (distance <= step) {
    object().set_position(destination_);
  } else {
    object().set_position(from + to_go * (step / distance));
  }
}

}  // namespace gb
