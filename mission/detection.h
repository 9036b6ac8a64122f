#pragma once
// A vehicle pick spot: offers the pick control while the hero stands in it.
#include "platform/object.h"

namespace gb {

// The spot the hero stood in last, for the whole process.
struct PickSpotShared {
  int current_car_No = 0;
  ObjectRef current_car;
};

class detection : public Component {
 public:
  std::string_view type_name() const override { return "detection"; }
  const Wiring& wiring() const override;
  void fixed_update() override;
  void on_trigger_stay(Object& other) override;
  void on_trigger_exit(Object& other) override;

  static PickSpotShared& shared_spot();

  int car_No = 0;
  ObjectRef Pick_Button;

 private:
  // A leave in this physics step hides the control until the next step shows it again.
  bool left_this_step_ = false;
};

}  // namespace gb
