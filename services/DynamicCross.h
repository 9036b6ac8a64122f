#pragma once
// Two cross-promotion panels taking turns every 6 s of game time, each opening its store link
// when tapped. It runs only while the small cross-promotion switch is on at its start.
#include <string>

#include "platform/object.h"

namespace gb {

class DynamicCross : public Component {
 public:
  std::string_view type_name() const override { return "DynamicCross"; }
  const Wiring& wiring() const override;
  void start() override;

  void OpenLink(std::string_view Link);

  static constexpr double kTurnSeconds = 6.0;

  ObjectRef First;
  ObjectRef Second;
  bool FirstShow = true;
  bool SecondShow = false;

 private:
  Sequence show_second();
  Sequence show_first();
};

}  // namespace gb
