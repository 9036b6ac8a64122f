/*
 * Swaps two panels in an endless relay of sequences: each one waits, flips which panel is shown,
 * then starts the other. The switch is read once, in start(), so turning it on later does not
 * begin the relay.
 */
#include "services/DynamicCross.h"

#include "platform/engine.h"
#include "platform/wiring.h"
#include "services/RemoteConfig.h"

namespace gb {

const Wiring& DynamicCross::wiring() const {
  using C = DynamicCross;
  static constexpr OperationDecl kOperations[] = {
      operation<&C::OpenLink>("OpenLink"),
  };
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::First>("First"),
      reference<&C::Second>("Second"),
  };
  static constexpr Wiring kWiring{kOperations, kReferences};
  return kWiring;
}

void DynamicCross::start() {
  if (!RemoteConfig::switches().CP_small) return;
  // FirstShow wins when both flags are set; with neither, no turn is scheduled.
  if (FirstShow) {
    set_shown(First, true);
    set_shown(Second, false);
    start_sequence(show_second());
  } else if (SecondShow) {
    set_shown(Second, true);
    set_shown(First, false);
    start_sequence(show_first());
  }
}

// With First shown at 0 s, Second replaces it at about 6 s and First returns at about 12 s.
Sequence DynamicCross::show_second() {
  co_await wait_seconds(kTurnSeconds);
  set_shown(First, false);
  set_shown(Second, true);
  start_sequence(show_first());
}

Sequence DynamicCross::show_first() {
  co_await wait_seconds(kTurnSeconds);
  set_shown(First, true);
  set_shown(Second, false);
  start_sequence(show_second());
}

void DynamicCross::OpenLink(std::string_view Link) {
  engine().application().open_url(Link);
}

}  // namespace gb
