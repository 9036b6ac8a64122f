#include "menus/TimeScaleSetting.h"

#include "platform/engine.h"

namespace gb {

void TimeScaleSetting::SetMyTimeScale() {
  engine().set_time_scale(kNearStandstill);
}

}  // namespace gb
