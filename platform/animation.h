#pragma once
// The animator of a model: it records what it was told, as the game sees it.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/object.h"

namespace gb {

class Animator : public Component {
 public:
  std::string_view type_name() const override { return "Animator"; }
  void update() override;

  // Plays a state; the base layer is then in a transition for `transition_seconds`.
  void play(std::string state);
  void set_bool(const std::string& name, bool value) { bools_[name] = value; }
  // The parameter itself, made false when missing: writing it is set_bool without the lookup.
  // Good for the animator's life.
  bool& bool_parameter(const std::string& name) { return bools_[name]; }
  bool get_bool(const std::string& name) const;
  void set_trigger(const std::string& name);
  bool trigger_was_set(const std::string& name) const;
  bool in_transition() const { return transition_left_ > 0.0f; }

  const std::string& state() const { return state_; }
  int play_count(const std::string& state) const;

  // Blend time of a state change, in scaled seconds.
  float transition_seconds = 0.0f;

 private:
  std::string state_;
  float transition_left_ = 0.0f;
  std::unordered_map<std::string, bool> bools_;
  std::vector<std::string> triggers_;
  std::unordered_map<std::string, int> plays_;
};

// The older animation component of display models: plays a named clip.
class Animation : public Component {
 public:
  std::string_view type_name() const override { return "Animation"; }
  void play(std::string clip) {
    clip_ = std::move(clip);
    ++plays_;
  }
  const std::string& clip() const { return clip_; }
  int plays() const { return plays_; }

 private:
  std::string clip_;
  int plays_ = 0;
};

}  // namespace gb
