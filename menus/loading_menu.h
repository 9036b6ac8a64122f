#pragma once
// The loading screen in front of the main menu.
#include "menus/timed_loading_screen.h"

namespace gb {

class loading_menu : public TimedLoadingScreen {
 public:
  std::string_view type_name() const override { return "loading_menu"; }

 protected:
  std::string_view target_scene() const override;
};

}  // namespace gb
