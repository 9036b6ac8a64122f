#pragma once
// The tutorial gate in front of the mission: the tutorial window until it is skipped once,
// afterwards a short pause and straight on.
#include "platform/object.h"

namespace gb {

class loading_handler : public Component {
 public:
  static constexpr double kPassSeconds = 0.1;

  std::string_view type_name() const override { return "loading_handler"; }
  const Wiring& wiring() const override;
  void start() override;

  // Bound to the skip control of the tutorial window.
  void SkipButton();

  ObjectRef TutorialWindow;  // hidden in the scene; the gate only ever shows it

 private:
  Sequence pass();
};

}  // namespace gb
