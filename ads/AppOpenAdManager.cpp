#include "ads/AppOpenAdManager.h"

#include "platform/engine.h"
#include "services/RemoteConfig.h"

namespace gb {

bool AppOpenAdManager::invoke(std::string_view operation, std::string_view) {
  using A = AppOpenAdManager;
  return dispatch(*this, operation,
                  {{"LoadAppOpenAd", &A::LoadAppOpenAd},
                   {"RequestOpenAd", &A::RequestOpenAd},
                   {"RequestOpenAd2", &A::RequestOpenAd2},
                   {"RequestOpenAd3", &A::RequestOpenAd3},
                   {"RequestAllOpenAd", &A::RequestAllOpenAd},
                   {"ShowAppOpenAd", &A::ShowAppOpenAd}});
}

void AppOpenAdManager::awake() {
  if (EnableTestMode) _adUnitId = _testAdUnit;
  LoadAppOpenAd();
  AdSdk* sdk = engine().services().ads;
  if (sdk == nullptr) return;
  app_state_token_ =
      sdk->app_state_changed().subscribe([self = Ref<AppOpenAdManager>(this)](AppState state) {
        if (AppOpenAdManager* m = self.get()) m->OnAppStateChanged(state);
      });
  subscribed_ = true;
}

void AppOpenAdManager::on_destroy() {
  if (!subscribed_) return;
  if (AdSdk* sdk = engine().services().ads) sdk->app_state_changed().unsubscribe(app_state_token_);
  subscribed_ = false;
}

std::shared_ptr<AppOpenAd>& AppOpenAdManager::slot(int k) {
  return k == 1 ? appOpenAd1 : k == 2 ? appOpenAd2 : appOpenAd3;
}

void AppOpenAdManager::LoadAppOpenAd() {
  for (int k = 1; k <= 3; ++k) {
    if (slot(k)) slot(k)->destroy();
    slot(k).reset();
  }
  engine().log().info("Loading the app open ad.");
  RequestOpenAd();
}

void AppOpenAdManager::request(int k) {
  AdSdk* sdk = engine().services().ads;
  if (sdk == nullptr) return;
  const auto index = static_cast<std::size_t>(k - 1);
  const std::string unit = index < _adUnitId.size() ? _adUnitId[index] : std::string();
  sdk->load_app_open(unit, ScreenOrientation::LandscapeLeft, AdRequest{},
                     [self = Ref<AppOpenAdManager>(this), k](std::shared_ptr<AppOpenAd> ad,
                                                             std::optional<AdError> error) {
                       AppOpenAdManager* m = self.get();
                       if (m == nullptr) return;
                       Log& log = m->engine().log();
                       if (ad && !error) {
                         log.info("App open ad loaded with response : " + ad->response_info());
                         m->_expireTime = m->engine().application().local_time() + kValidSeconds;
                         m->slot(k) = std::move(ad);
                         return;
                       }
                       log.error("app open ad failed to load an ad with error : " +
                                 (error ? error->str() : std::string()));
                       if (k < 3) m->request(k + 1);
                     });
}

void AppOpenAdManager::RequestOpenAd() {
  request(1);
}
void AppOpenAdManager::RequestOpenAd2() {
  request(2);
}
void AppOpenAdManager::RequestOpenAd3() {
  request(3);
}

void AppOpenAdManager::RequestAllOpenAd() {
  RequestOpenAd();
  RequestOpenAd2();
  RequestOpenAd3();
}

void AppOpenAdManager::ShowAppOpenAd() {
  if (!RemoteConfig::switches().AppOpenAd) return;
  const bool fresh = engine().application().local_time() < _expireTime;
  for (int k = 1; k <= 3 && fresh; ++k) {
    const std::shared_ptr<AppOpenAd> ad = slot(k);
    if (!ad || !ad->can_show()) continue;
    engine().log().info("Showing app open ad.");
    ad->show();
    RegisterReloadHandler(ad);
    return;
  }
  LoadAppOpenAd();
  engine().log().error("App open ad is not ready yet.");
}

void AppOpenAdManager::RegisterReloadHandler(const std::shared_ptr<AppOpenAd>& ad) {
  const Ref<AppOpenAdManager> self(this);
  ad->events.full_screen_closed.subscribe([self] {
    AppOpenAdManager* m = self.get();
    if (m == nullptr) return;
    m->engine().log().info("App open ad full screen content closed.");
    m->LoadAppOpenAd();
  });
  ad->failed_to_open.subscribe([self](const AdError& e) {
    AppOpenAdManager* m = self.get();
    if (m == nullptr) return;
    m->engine().log().error("App open ad failed to open full screen content with error : " +
                            e.str());
    m->LoadAppOpenAd();
  });
}

void AppOpenAdManager::OnAppStateChanged(AppState state) {
  const std::string line = "App State changed to : " + std::string(app_state_name(state));
  engine().log().info(line);
  if (state != AppState::Foreground) return;
  engine().log().info(line);
  ShowAppOpenAd();
}

}  // namespace gb
