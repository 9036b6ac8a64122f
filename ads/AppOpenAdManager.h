#pragma once
// Keeps one app-open ad ready over three ad units, shows it when the app comes back to the
// foreground, and never shows one loaded more than 4 hours ago (on the device's clock).
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/sdk/ad_sdk.h"

namespace gb {

template <class Owner, class Ad>
struct FailoverChain;

class AppOpenAdManager : public Component {
 public:
  std::string_view type_name() const override { return "AppOpenAdManager"; }
  const Wiring& wiring() const override;
  void awake() override;
  void on_destroy() override;

  void LoadAppOpenAd();
  void RequestOpenAd();
  void RequestOpenAd2();
  void RequestOpenAd3();
  void RequestAllOpenAd();
  void ShowAppOpenAd();
  void RegisterReloadHandler(const std::shared_ptr<AppOpenAd>& ad);
  void OnAppStateChanged(AppState state);

  static constexpr double kValidSeconds = 4 * 3600.0;

  // Editor settings.
  bool EnableTestMode = false;
  std::vector<std::string> _adUnitId;
  std::vector<std::string> _testAdUnit;

  std::shared_ptr<AppOpenAd> appOpenAd1, appOpenAd2, appOpenAd3;
  double _expireTime = 0.0;  // device clock, seconds

 private:
  // The failover chain over the three slots above.
  static const FailoverChain<AppOpenAdManager, AppOpenAd>& chain();
  Event<AppState>::Token app_state_token_ = 0;
  bool subscribed_ = false;
};

}  // namespace gb
