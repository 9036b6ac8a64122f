#pragma once
// A prisoner cage's door: the hero's touch opens the cage, and half a second later the freed
// prisoner celebrates and the mission's special goal is reached.
#include "platform/object.h"
#include "platform/sequence.h"

namespace gb {

class door_check : public Component {
 public:
  std::string_view type_name() const override { return "door_check"; }
  const Wiring& wiring() const override;
  void start() override;
  void on_collision_enter(Object& other) override;

  ObjectRef mmi;  // removed 0.1 s after the cage starts
  ObjectRef Cage;
  ObjectRef Lock;
  ObjectRef prisoner;

 protected:
  virtual void celebrate();

 private:
  Sequence free_prisoners();
};

}  // namespace gb
