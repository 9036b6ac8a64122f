/*
 * Fills the loading bar in timed steps while the shared need_bar flag is true, then hands over to
 * the display for the ad and its own removal.
 */
#include "menus/startup_loading.h"

#include "menus/Handle.h"
#include "platform/wiring.h"

namespace gb {

const Wiring& startup_loading::wiring() const {
  using C = startup_loading;
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::display>("display"),
      reference<&C::bar>("bar"),
  };
  static constexpr Wiring kWiring{{}, kReferences};
  return kWiring;
}

void startup_loading::start() {
  if (Handle::need_bar()) start_sequence(fill());
}

Sequence startup_loading::fill() {
  for (int step = 1; step <= kSteps; ++step) {
    // Each wait is 3.0 / 30 = 0.1 s; after step 15 the bar is at 0.5.
    co_await wait_seconds(kSeconds / kSteps);
    if (Image* b = bar.get()) b->fill_amount = static_cast<float>(step) / kSteps;
  }
  if (callopenAd* d = display.get()) {
    d->CallOpenAdNow();
    d->loading_off();
  }
}

}  // namespace gb
