/*
 * Slows game time on request and leaves it slow: at 0.001, a one-second game-time wait lasts about
 * 1000 real seconds until the scale is raised again.
 */
#include "menus/TimeScaleSetting.h"

#include "platform/engine.h"
#include "platform/wiring.h"

namespace gb {

const Wiring& TimeScaleSetting::wiring() const {
  using C = TimeScaleSetting;
  static constexpr OperationDecl kOperations[] = {
      operation<&C::SetMyTimeScale>("SetMyTimeScale"),
  };
  static constexpr Wiring kWiring{kOperations, {}};
  return kWiring;
}

void TimeScaleSetting::SetMyTimeScale() {
  engine().set_time_scale(kNearStandstill);
}

}  // namespace gb
