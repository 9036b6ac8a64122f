/*
 * Keeps an agent's orders in its own fields and forwards them to the shared walkers, which do the
 * walking. The agent joins them on start or when first following a route; a destination, stop or
 * speed set earlier is copied as it joins.
 */
#include "platform/kits/navigation.h"

#include "platform/engine.h"
#include "platform/kits/walkers.h"

namespace gb {

std::uint32_t NavigationAgent::walker() {
  if (walkers_ == nullptr) {
    walkers_ = &Walkers::of(engine());
    walker_ = walkers_->add(*this);
  }
  return walker_;
}

void NavigationAgent::start() {
  const std::uint32_t w = walker();
  walkers_->agent_started(w);
}

void NavigationAgent::on_destroy() {
  if (walkers_ != nullptr) walkers_->remove(walker_);
  walkers_ = nullptr;
}

void NavigationAgent::set_destination(Vec3 destination) {
  destination_ = destination;
  has_destination_ = true;
  if (walkers_ != nullptr) walkers_->set_destination(walker_, destination);
}

void NavigationAgent::stop() {
  stopped_ = true;
  if (walkers_ != nullptr) walkers_->set_stopped(walker_, true);
}

void NavigationAgent::resume() {
  stopped_ = false;
  if (walkers_ != nullptr) walkers_->set_stopped(walker_, false);
}

void NavigationAgent::set_speed(float new_speed) {
  speed = new_speed;
  if (walkers_ != nullptr) walkers_->set_speed(walker_, new_speed);
}

bool NavigationAgent::arrived() const {
  // Compared exactly, because a walk's last step takes the destination itself, not a point near
  // it.
  return has_destination_ && object().position() == destination_;
}

void NavigationAgent::follow(RouteFollower& follower, const RouteSettings& route) {
  // Must come first: walkers_ is null until walker() has run.
  const std::uint32_t w = walker();
  walkers_->follow(w, follower, route);
}

void NavigationAgent::set_route_target(int target) {
  // Dropped without a walker: unlike a destination, no field here keeps it.
  if (walkers_ != nullptr) walkers_->set_target(walker_, target);
}

void NavigationAgent::unfollow() {
  if (walkers_ != nullptr) walkers_->unfollow(walker_);
}

}  // namespace gb
