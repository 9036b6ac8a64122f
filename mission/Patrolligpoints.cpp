/*
 * Sends the agent on this object along a list of waypoint objects, then leaves the per-frame
 * walking to the agent. Start-up checks the parts, settles the first index, gives the agent its
 * destination and registers this component as a follower. After that `number` is shared, since the
 * agent is given its address as `target_out`.
 */
#include "mission/Patrolligpoints.h"

#include "platform/engine.h"
#include "platform/kits/rotator.h"
#include "platform/wiring.h"

namespace gb {

const Wiring& Patrolligpoints::wiring() const {
  using C = Patrolligpoints;
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::waypoints>("waypoints"),
  };
  static constexpr Wiring kWiring{{}, kReferences};
  return kWiring;
}

void Patrolligpoints::start() {
  agent_ = object().get<NavigationAgent>();
  if (!agent_ || waypoints.empty()) {
    engine().log().error("Patrolligpoints on " + object().path() +
                         " needs a navigation agent and at least one waypoint; it stays idle");
    faulted_ = true;
    return;
  }
  // Drawing comes after the empty-list test above; a route in order keeps the preset `number`,
  // which may be out of range and is checked next.
  if (!sequenced) number = random_index();
  if (!number_valid()) {
    engine().log().error("Patrolligpoints on " + object().path() + ": waypoint " +
                         std::to_string(number) + " is outside its route; it stays idle");
    faulted_ = true;
    return;
  }
  head_for_current();
  agent_->follow(*this, {.waypoints = &waypoints,
                         .target = number,
                         .reach = static_cast<float>(StoppingDistance),
                         .hold_stopped = Stop,
                         .follower_first = comes_before(*agent_.get()),
                         .in_order = sequenced,
                         .speed = speed,
                         .target_out = &number});
}

// The agent was handed pointers to `waypoints` and `number`, so the link has to end before these
// members go.
void Patrolligpoints::on_destroy() {
  if (NavigationAgent* agent = agent_.get()) agent->unfollow();
}

// Scans the object's component list: whichever of the two turns up first decides.
bool Patrolligpoints::comes_before(const Component& other) const {
  for (const auto& c : object().components()) {
    if (c.get() == this) return true;
    if (c.get() == &other) return false;
  }
  return false;
}

// The sign test runs first, so a negative index never reaches the unsigned cast. With 3 waypoints,
// 0 to 2 pass.
bool Patrolligpoints::number_valid() const {
  return number >= 0 && static_cast<std::size_t>(number) < waypoints.size();
}

int Patrolligpoints::random_index() const {
  return engine().application().random_range(0, static_cast<int>(waypoints.size()));
}

// Needs a valid `number`, as the list is indexed unchecked.
void Patrolligpoints::head_for_current() {
  NavigationAgent* agent = agent_.get();
  Object* target = waypoints[static_cast<std::size_t>(number)].get();
  if (agent == nullptr || target == nullptr) return;
  agent->set_destination(target->position());
  agent->set_speed(speed);
}

// The agent stays stopped: the walkers set the first waypoint as the next destination, but
// nothing makes it walk again.
void Patrolligpoints::reached_end_of_route() {
  if (NavigationAgent* agent = agent_.get()) agent->stop();
  std::vector<Rotator*> rotators;
  object().get_all_in_children(rotators);
  for (Rotator* r : rotators) r->set_enabled(false);
  number = 0;
}

}  // namespace gb
