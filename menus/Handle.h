#pragma once
// The main menu: coin balance, play, the global sound toggle, store links and the staged
// leave dialog (rate-us offer, then quit confirmation).
#include <string>

#include "platform/object.h"
#include "platform/ui.h"

namespace gb {

class Handle : public Component {
 public:
  std::string_view type_name() const override { return "Handle"; }
  const Wiring& wiring() const override;
  void start() override;
  void late_update() override;

  void play();
  void VolumeHandler();
  void rate_exit();
  void rate_yes();
  void rate_no_exit();
  void exit_yes();
  void exit_no();
  void moreapps();

  // Process-wide: true while sound is on (global volume 1). A new process starts with it on.
  static bool& vloume();
  static bool& vloume(Engine& engine);
  // Process-wide: true until the start-up loading panel has finished once.
  static bool& need_bar();
  static bool& need_bar(Engine& engine);

  ObjectRef rate_exit_canvas;
  ObjectRef exit_canvas;
  ObjectRef VolumeOn;
  ObjectRef VolumeOff;
  ObjectRef b_g_img;
  ObjectRef loading_img;
  Ref<Text> Score;
  std::string store_url;  // the game's store page
  std::string maker_url;  // the maker's store listing

 private:
  struct Statics {
    bool vloume = true;
  };
  void show_sound_faces(bool on);
};

}  // namespace gb
