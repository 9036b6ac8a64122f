#pragma once
// The waypoint mover: drives the navigation agent on its object along a route in order, or
// from one random waypoint to the next.
#include <vector>

#include "platform/kits/navigation.h"

namespace gb {

class Patrolligpoints : public Component {
 public:
  std::string_view type_name() const override { return "Patrolligpoints"; }
  const Wiring& wiring() const override;
  void start() override;
  void update() override;

  std::vector<ObjectRef> waypoints;  // positions are taken from these objects
  int number = 0;                    // index of the waypoint now targeted
  float speed = 1;                   // applied with every new destination
  bool Stop = false;                 // true: the agent is told to stop every frame
  bool sequenced = false;            // true: in order, stopping at the end; false: random
  int StoppingDistance = 0;          // arrival radius in world units

 private:
  bool number_valid() const;
  int random_index() const;
  void head_for_current();
  void reach_end_of_route();

  Ref<NavigationAgent> agent_;
  bool faulted_ = false;  // a set-up fault was reported; the mover stays idle
};

}  // namespace gb
