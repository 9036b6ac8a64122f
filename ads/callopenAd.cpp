#include "ads/callopenAd.h"

#include "ads/AppOpenAdManager.h"
#include "core/keys.h"
#include "menus/Handle.h"
#include "platform/engine.h"

namespace gb {

bool callopenAd::invoke(std::string_view operation, std::string_view) {
  return dispatch(
      *this, operation,
      {{"CallOpenAdNow", &callopenAd::CallOpenAdNow}, {"loading_off", &callopenAd::loading_off}});
}

void callopenAd::CallOpenAdNow() {
  if (auto* app_open = engine().find_component_with_tag<AppOpenAdManager>(tags::kAdsManager))
    app_open->ShowAppOpenAd();
}

void callopenAd::loading_off() {
  set_shown(loading_pannel, false);
  set_shown(loading_bar, false);
  Handle::need_bar() = false;
}

}  // namespace gb
