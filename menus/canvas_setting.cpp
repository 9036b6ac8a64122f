#include "menus/canvas_setting.h"

#include "menus/staged_reveal.h"

namespace gb {

// Elements appear at 1.0, 3.5, 5.0, 6.5 and 8.0 s after the panel first shows.
void canvas_setting::start() {
  start_sequence(reveal_in_turn({{1.0, small_R}, {2.5, score}, {1.5, B1}, {1.5, B2}, {1.5, B3}}));
}

}  // namespace gb
