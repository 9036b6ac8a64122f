/*
 * Reveals the rating dialog piece by piece, by handing a timed list to reveal_in_turn when the
 * component starts.
 */
#include "menus/exit_setting.h"

#include "menus/staged_reveal.h"
#include "platform/wiring.h"

namespace gb {

const Wiring& exit_setting::wiring() const {
  using C = exit_setting;
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::BG>("BG"),
      reference<&C::rate_us>("rate_us"),
      reference<&C::rate_us_text>("rate_us_text"),
      reference<&C::btns>("btns"),
  };
  static constexpr Wiring kWiring{{}, kReferences};
  return kWiring;
}

// Elements appear at 0, 1.5, 3.0 and 5.0 s after the dialog first shows.
void exit_setting::start() {
  // The waits add up, so btns comes at 0 + 1.5 + 1.5 + 2.0 = 5.0 s; BG has no wait at all.
  start_sequence(reveal_in_turn({{0.0, BG}, {1.5, rate_us}, {1.5, rate_us_text}, {2.0, btns}}));
}

}  // namespace gb
