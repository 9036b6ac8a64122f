#include "menus/exit_setting.h"

#include "menus/staged_reveal.h"

namespace gb {

// Elements appear at 0, 1.5, 3.0 and 5.0 s after the dialog first shows.
void exit_setting::start() {
  start_sequence(reveal_in_turn({{0.0, BG}, {1.5, rate_us}, {1.5, rate_us_text}, {2.0, btns}}));
}

}  // namespace gb
