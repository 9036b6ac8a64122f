#include "ads/callopenAd.h"

#include "ads/AppOpenAdManager.h"
#include "core/keys.h"
#include "core/process_values.h"
#include "platform/engine.h"
#include "platform/wiring.h"

namespace gb {

const Wiring& callopenAd::wiring() const {
  using C = callopenAd;
  static constexpr OperationDecl kOperations[] = {
      operation<&C::CallOpenAdNow>("CallOpenAdNow"),
      operation<&C::loading_off>("loading_off"),
  };
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::loading_bar>("loading_bar"),
      reference<&C::loading_pannel>("loading_pannel"),
  };
  static constexpr Wiring kWiring{kOperations, kReferences};
  return kWiring;
}

void callopenAd::CallOpenAdNow() {
  if (auto* app_open = engine().find_component_with_tag<AppOpenAdManager>(tags::kAdsManager))
    app_open->ShowAppOpenAd();
}

void callopenAd::loading_off() {
  set_shown(loading_pannel, false);
  set_shown(loading_bar, false);
  need_bar() = false;
}

}  // namespace gb
