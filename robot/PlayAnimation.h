#pragma once
// Replays one animation state of a display model every 5 s of game time while the model is
// shown; the cycle ends when the model is hidden and starts afresh with the next scene load.
#include <string>

#include "platform/animation.h"
#include "platform/object.h"

namespace gb {

class PlayAnimation : public Component {
 public:
  std::string_view type_name() const override { return "PlayAnimation"; }
  void start() override;

  Sequence replay();

  static constexpr double kReplayInterval = 5.0;

  std::string AnimationName;  // the state played (scene setting)

 private:
  void play_once();
};

}  // namespace gb
