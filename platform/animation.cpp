/*
 * Keeps an animator's state name, play counts and triggers, and times the blend that play() starts
 * and update() counts down.
 */
#include "platform/animation.h"

#include <algorithm>

#include "platform/engine.h"

namespace gb {

void Animator::update() {
  if (transition_left_ > 0.0f) transition_left_ -= engine().delta_time();
  // Outside a transition the step does nothing until the next play.
  set_update_idle(transition_left_ <= 0.0f);
}

// Replaying the current state counts again and restarts the blend. With a blend time of 0 the
// animator goes idle at once.
void Animator::play(std::string state) {
  state_ = std::move(state);
  ++plays_[state_];
  transition_left_ = transition_seconds;
  set_update_idle(transition_left_ <= 0.0f);
}

bool Animator::get_bool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

// Triggers are never consumed here, so trigger_was_set stays true afterwards.
void Animator::set_trigger(const std::string& name) {
  triggers_.push_back(name);
}

bool Animator::trigger_was_set(const std::string& name) const {
  return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

int Animator::play_count(const std::string& state) const {
  auto it = plays_.find(state);
  return it == plays_.end() ? 0 : it->second;
}

}  // namespace gb
