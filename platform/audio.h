#pragma once
// Audio sources record whether they play; the listener's volume lives on the engine.
#include "platform/object.h"

namespace gb {

class AudioSource : public Component {
 public:
  std::string_view type_name() const override { return "AudioSource"; }
  void awake() override {
    if (play_on_awake) play();
  }
  void play() {
    playing_ = true;
    ++plays_;
  }
  void stop() { playing_ = false; }
  bool playing() const { return playing_; }
  int plays() const { return plays_; }
  // Whether anything is heard: playing, and the listener's volume above 0.
  bool audible() const;

  bool loop = false;
  bool play_on_awake = false;

 private:
  bool playing_ = false;
  int plays_ = 0;
};

}  // namespace gb
