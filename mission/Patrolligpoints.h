#pragma once
// The waypoint mover: drives the navigation agent on its object along a route in order, or
// from one random waypoint to the next. Its per-frame check and its choice of the next
// waypoint run with the agent's walk (platform/kits/walkers.h); it is called only at the end of
// a route in order. Its settings and its waypoints are read when it starts.
#include <vector>

#include "platform/kits/navigation.h"
#include "platform/kits/walkers.h"

namespace gb {

class Patrolligpoints : public Component, private RouteFollower {
 public:
  std::string_view type_name() const override { return "Patrolligpoints"; }
  const Wiring& wiring() const override;
  void start() override;
  void on_destroy() override;

  std::vector<ObjectRef> waypoints;  // positions are taken from these objects
  int number = 0;                    // index of the waypoint now targeted
  float speed = 1;                   // applied with every new destination
  bool Stop = false;                 // true: the agent is told to stop every frame
  bool sequenced = false;            // true: in order, stopping at the end; false: random
  int StoppingDistance = 0;          // arrival radius in world units

 private:
  void reached_end_of_route() override;
  bool follows_now() const override { return active_and_enabled(); }
  bool number_valid() const;
  int random_index() const;
  void head_for_current();
  bool comes_before(const Component& other) const;

  Ref<NavigationAgent> agent_;
  bool faulted_ = false;  // a set-up fault was reported; the mover stays idle
};

}  // namespace gb
