#pragma once
// Slows game time almost to a standstill (not 0, so timers still creep on).
#include "platform/object.h"

namespace gb {

class TimeScaleSetting : public Component {
 public:
  static constexpr float kNearStandstill = 0.001f;

  std::string_view type_name() const override { return "TimeScaleSetting"; }
  const Wiring& wiring() const override;

  void SetMyTimeScale();
};

}  // namespace gb
