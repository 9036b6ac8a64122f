#pragma once
// The loading screen in front of mission selection.
#include "menus/timed_loading_screen.h"

namespace gb {

class loading_Lvl : public TimedLoadingScreen {
 public:
  std::string_view type_name() const override { return "loading_Lvl"; }

 protected:
  std::string_view target_scene() const override;
};

}  // namespace gb
