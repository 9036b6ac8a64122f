#include "menus/timed_loading_screen.h"

#include "ads/AdsManager.h"
#include "platform/engine.h"

namespace gb {

void TimedLoadingScreen::start() {
  // A paused mission may have left time nearly stopped; the wait below needs it running.
  engine().set_time_scale(1.0f);
  if (AdsManager* ads = find_ads_manager()) ads->ShowMediumBanner(AdPosition::BottomLeft);
  start_sequence(hold_then_leave());
}

Sequence TimedLoadingScreen::hold_then_leave() {
  co_await wait_seconds(kSeconds);
  if (AdsManager* ads = find_ads_manager()) ads->HideMediumBanner();
  engine().load_scene(target_scene());
}

}  // namespace gb
