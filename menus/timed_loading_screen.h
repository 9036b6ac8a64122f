#pragma once
// A loading screen that keeps the medium banner up for 5 s of game time, then moves on.
#include <string_view>

#include "platform/object.h"

namespace gb {

class TimedLoadingScreen : public Component {
 public:
  static constexpr double kSeconds = 5.0;

  void start() override;

 protected:
  // The scene loaded when the time is up.
  virtual std::string_view target_scene() const = 0;

 private:
  Sequence hold_then_leave();
};

}  // namespace gb
