#pragma once
// Two named triggers on a display model's animator, set from on-screen controls.
#include "platform/animation.h"
#include "platform/object.h"

namespace gb {

class AnimationController : public Component {
 public:
  std::string_view type_name() const override { return "AnimationController"; }
  const Wiring& wiring() const override;
  void start() override;

  void go();
  void back();

  Ref<Animator> animator;  // taken from its own object when it starts
};

}  // namespace gb
