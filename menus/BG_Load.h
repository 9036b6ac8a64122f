#pragma once
// The loading screen in front of robot selection.
#include "menus/timed_loading_screen.h"

namespace gb {

class BG_Load : public TimedLoadingScreen {
 public:
  std::string_view type_name() const override { return "BG_Load"; }

 protected:
  std::string_view target_scene() const override;
};

}  // namespace gb
