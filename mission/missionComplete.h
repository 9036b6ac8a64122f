#pragma once
// A mission-complete trigger: records the current mission as completed and goes to the menu.
#include "platform/object.h"

namespace gb {

class missionComplete : public Component {
 public:
  std::string_view type_name() const override { return "missionComplete"; }
  const Wiring& wiring() const override;

  void LevelComplete();
};

}  // namespace gb
