/*
 * Plays the named state at once on start, then again after each interval until the sequence's
 * owner goes.
 */
#include "robot/PlayAnimation.h"

namespace gb {

void PlayAnimation::start() {
  start_sequence(replay());
}

Sequence PlayAnimation::replay() {
  play_once();
  for (;;) {
    co_await wait_seconds(kReplayInterval);
    play_once();
  }
}

void PlayAnimation::play_once() {
  if (auto* animator = object().get<Animator>()) animator->play(AnimationName);
}

}  // namespace gb
