#pragma once
// A navigation agent as the game sees it: it walks straight to its destination at its speed,
// once per frame, and stops there. Paths around obstacles are not modelled. The walks of all
// agents are stepped together (platform/kits/walkers.h), at the start of the per-frame steps.
#include "platform/math.h"
#include "platform/object.h"

namespace gb {

class Walkers;
class RouteFollower;
struct RouteSettings;

class NavigationAgent : public Component {
 public:
  std::string_view type_name() const override { return "NavigationAgent"; }
  void start() override;
  void on_destroy() override;

  // A new destination does not undo `stop()`: a stopped agent stays where it is until
  // `resume()`.
  void set_destination(Vec3 destination);
  void stop();
  void resume();
  // The speed once the agent has started; before, `speed` may be set directly.
  void set_speed(float speed);

  bool is_stopped() const { return stopped_; }
  bool has_destination() const { return has_destination_; }
  Vec3 destination() const { return destination_; }
  // True once the agent stands on its destination.
  bool arrived() const;

  // For a component that leads the agent along a route: it is told when a waypoint is reached.
  void follow(RouteFollower& follower, const RouteSettings& route);
  void set_route_target(int target);
  void unfollow();

  float speed = 3.5f;  // world units per second of scaled game time

 private:
  friend class Walkers;
  std::uint32_t walker();
  // A new destination and speed chosen by its walker, which keeps its own copy.
  void head_for(Vec3 destination, float new_speed) {
    destination_ = destination;
    has_destination_ = true;
    speed = new_speed;
  }

  Vec3 destination_;
  bool has_destination_ = false;
  bool stopped_ = false;
  Walkers* walkers_ = nullptr;  // set once it has a walker
  std::uint32_t walker_ = 0;    // its place there, kept up to date by the walkers
};

}  // namespace gb
