/*
 * Reveals a panel's five elements one by one, by handing a timed list to reveal_in_turn when the
 * component starts.
 */
#include "menus/canvas_setting.h"

#include "menus/staged_reveal.h"
#include "platform/wiring.h"

namespace gb {

const Wiring& canvas_setting::wiring() const {
  using C = canvas_setting;
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::small_R>("small_R"), reference<&C::score>("score"), reference<&C::B1>("B1"),
      reference<&C::B2>("B2"),           reference<&C::B3>("B3"),
  };
  static constexpr Wiring kWiring{{}, kReferences};
  return kWiring;
}

// Elements appear at 1.0, 3.5, 5.0, 6.5 and 8.0 s after the panel first shows.
void canvas_setting::start() {
  // Each number is the wait after the element before it, so changing one shifts every later
  // element.
  start_sequence(reveal_in_turn({{1.0, small_R}, {2.5, score}, {1.5, B1}, {1.5, B2}, {1.5, B3}}));
}

}  // namespace gb
