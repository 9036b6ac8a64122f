/*
 * Loads app-open ads over three slots and shows one when the app returns to the foreground.
 * awake() picks the ad units, starts the first load and subscribes to the SDK's app-state event;
 * on_destroy() ends that subscription. All three slots share one expiry time, and a show needs
 * both a ready slot and a clock still before that time. When either is missing, or a shown ad
 * closes or fails to open, a new load round begins.
 */
#include "ads/AppOpenAdManager.h"

#include "ads/failover_chain.h"

#include "core/process_values.h"
#include "platform/engine.h"
#include "platform/wiring.h"

namespace gb {

const Wiring& AppOpenAdManager::wiring() const {
  using C = AppOpenAdManager;
  static constexpr OperationDecl kOperations[] = {
      operation<&C::LoadAppOpenAd>("LoadAppOpenAd"),
      operation<&C::RequestOpenAd>("RequestOpenAd"),
      operation<&C::RequestOpenAd2>("RequestOpenAd2"),
      operation<&C::RequestOpenAd3>("RequestOpenAd3"),
      operation<&C::RequestAllOpenAd>("RequestAllOpenAd"),
      operation<&C::ShowAppOpenAd>("ShowAppOpenAd"),
  };
  static constexpr Wiring kWiring{kOperations, {}};
  return kWiring;
}

void AppOpenAdManager::awake() {
  // The test units must replace the list before the load below, which reads _adUnitId.
  if (EnableTestMode) _adUnitId = _testAdUnit;
  LoadAppOpenAd();
  AdSdk* sdk = engine().services().ads;
  if (sdk == nullptr) return;
  app_state_token_ =
      sdk->app_state_changed().subscribe([self = Ref<AppOpenAdManager>(this)](AppState state) {
        if (AppOpenAdManager* m = self.get()) m->OnAppStateChanged(state);
      });
  // Set only once a token has really been given out, so on_destroy() does not unsubscribe a token
  // it never received, for example when there was no SDK.
  subscribed_ = true;
}

void AppOpenAdManager::on_destroy() {
  if (!subscribed_) return;
  if (AdSdk* sdk = engine().services().ads) sdk->app_state_changed().unsubscribe(app_state_token_);
  subscribed_ = false;
}

const FailoverChain<AppOpenAdManager, AppOpenAd>& AppOpenAdManager::chain() {
  using A = AppOpenAdManager;
  static const FailoverChain<A, AppOpenAd> chain{
      {&A::appOpenAd1, &A::appOpenAd2, &A::appOpenAd3},
      [](A& m, int slot, LoadCallback<AppOpenAd> done) {
        if (AdSdk* sdk = m.engine().services().ads)
          sdk->load_app_open(chain_unit(m._adUnitId, slot), ScreenOrientation::LandscapeLeft,
                             AdRequest{}, std::move(done));
      },
      {"app open ad failed to load an ad with error : ", "App open ad loaded with response : "},
      [](A& m) { m._expireTime = m.engine().application().local_time() + kValidSeconds; }};
  return chain;
}

void AppOpenAdManager::LoadAppOpenAd() {
  // Clears the earlier round, then starts again at slot 1.
  chain().clear(*this);
  engine().log().info("Loading the app open ad.");
  RequestOpenAd();
}

void AppOpenAdManager::RequestOpenAd() {
  chain().request(*this, 1);
}
void AppOpenAdManager::RequestOpenAd2() {
  chain().request(*this, 2);
}
void AppOpenAdManager::RequestOpenAd3() {
  chain().request(*this, 3);
}

void AppOpenAdManager::RequestAllOpenAd() {
  RequestOpenAd();
  RequestOpenAd2();
  RequestOpenAd3();
}

void AppOpenAdManager::ShowAppOpenAd() {
  if (!remote_switches().AppOpenAd) return;
  // The comparison is strict, so an ad is already stale at the very second of the deadline. Before
  // the first stamp _expireTime is 0, which counts as expired on a normal clock.
  const bool fresh = engine().application().local_time() < _expireTime;
  // A stale ad is treated as slot 0, the same as none ready, so it is never shown and the reload
  // below clears it away.
  if (const int slot = fresh ? chain().first_ready(*this) : 0; slot != 0) {
    const std::shared_ptr<AppOpenAd> ad = chain().slot(*this, slot);
    engine().log().info("Showing app open ad.");
    ad->show();
    RegisterReloadHandler(ad);
    return;
  }
  LoadAppOpenAd();
  engine().log().error("App open ad is not ready yet.");
}

void AppOpenAdManager::RegisterReloadHandler(const std::shared_ptr<AppOpenAd>& ad) {
  // Both handlers hold a Ref and test it, since the ad's events can arrive after this component is
  // gone. Either outcome starts a new load, which readies an ad for the next return to the
  // foreground.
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
  // Other states are only logged. A return to the foreground logs the same line a second time and
  // then tries to show an ad.
  if (state != AppState::Foreground) return;
  engine().log().info(line);
  ShowAppOpenAd();
}

}  // namespace gb
