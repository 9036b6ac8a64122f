#pragma once
// A navigation agent as the game sees it: it walks straight to its destination at its speed,
// once per frame, and stops there. Paths around obstacles are not modelled.
#include "platform/math.h"
#include "platform/object.h"

namespace gb {

class NavigationAgent : public Component {
 public:
  std::string_view type_name() const override { return "NavigationAgent"; }
  void update() override;

  // A new destination does not undo `stop()`: a stopped agent stays where it is until
  // `resume()`.
  void set_destination(Vec3 destination);
  void stop() { stopped_ = true; }
  void resume() { stopped_ = false; }

  bool is_stopped() const { return stopped_; }
  bool has_destination() const { return has_destination_; }
  Vec3 destination() const { return destination_; }
  // True once the agent stands on its destination.
  bool arrived() const;

  float speed = 3.5f;  // world units per second of scaled game time

 private:
  Vec3 destination_;
  bool has_destination_ = false;
  bool stopped_ = false;
};

}  // namespace gb
