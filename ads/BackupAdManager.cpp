/*
 * Drives the second ad network, with one interstitial and one rewarded placement. awake()
 * initialises the network and fixes the placement names, and start() then loads both. AdsManager
 * calls the show methods when it has no ad of its own ready. The network reports back through the
 * listener methods, which log, count impressions and, after a completed rewarded ad, hand the
 * payout to AdsManager.
 */
#include "ads/BackupAdManager.h"

#include "ads/AdsManager.h"
#include "core/keys.h"
#include "core/messages.h"
#include "core/process_values.h"
#include "platform/engine.h"
#include "platform/wiring.h"

namespace gb {

bool& BackupAdManager::BackupADINITIALIZED(Engine& engine) {
  // Kept in the engine's storage for Statics, so it can be read without an instance.
  return engine.statics<Statics>().BackupADINITIALIZED;
}
bool& BackupAdManager::BackupADINITIALIZED() {
  return BackupADINITIALIZED(gb::engine());
}

const Wiring& BackupAdManager::wiring() const {
  using C = BackupAdManager;
  static constexpr OperationDecl kOperations[] = {
      operation<&C::InitializeAds>("InitializeAds"),
      operation<&C::LoadInterstitialAd>("LoadInterstitialAd"),
      operation<&C::LoadRewardedAd>("LoadRewardedAd"),
      operation<&C::ShowInterstitialAd>("ShowInterstitialAd"),
      operation<&C::ShowRewardedAd>("ShowRewardedAd"),
  };
  static constexpr Wiring kWiring{kOperations, {}};
  return kWiring;
}

template <class Listener>
ListenerLookup<Listener> BackupAdManager::me() {
  // Instead of a raw pointer, the network gets a function that finds the listener at the time of
  // each report. It gives null once this component is gone. The template argument picks which of
  // the three listener interfaces the pointer is converted to.
  return [self = Ref<BackupAdManager>(this)]() -> Listener* { return self.get(); };
}

void BackupAdManager::awake() {
  InitializeAds();
}

void BackupAdManager::start() {
  engine().log().info("LoadingAd");
  // Both loads need the placement names that InitializeAds() sets in awake(), so they must not run
  // before it.
  LoadInterstitialAd();
  LoadRewardedAd();
}

void BackupAdManager::InitializeAds() {
  switch (engine().application().platform()) {
    case PlatformKind::Android:
      _gameId = _androidGameId;
      break;
    case PlatformKind::IPhone:
      _gameId = _iOSGameId;
      break;
    default:
      // On any other platform _gameId keeps the value it already has.
      break;
  }
  if (SecondAdSdk* sdk = engine().services().second_ads)
    sdk->initialize(_gameId, _testMode, me<SecondAdsInitializationListener>());
  // The Android placements serve every platform.
  _adUnitId_inter = _androidAdUnitId_inter;
  // Every later load and show, and the comparisons in the show reports, use these two working
  // copies rather than the per-platform settings.
  _adUnitId_rewarded = _androidAdUnitId_reward;
}

void BackupAdManager::load(const std::string& placement) {
  engine().log().info("Loading Ad: " + placement);
  if (SecondAdSdk* sdk = engine().services().second_ads)
    sdk->load(placement, me<SecondAdsLoadListener>());
}

void BackupAdManager::LoadInterstitialAd() {
  load(_adUnitId_inter);
}

void BackupAdManager::LoadRewardedAd() {
  load(_adUnitId_rewarded);
}

void BackupAdManager::ShowInterstitialAd() {
  engine().log().info("Showing Ad: " + _adUnitId_inter);
  // The same remote switch guards the primary interstitial, so turning it off stops both networks.
  // The log line above is written even when the switch is off.
  if (!remote_switches().Interstitial) return;
  if (SecondAdSdk* sdk = engine().services().second_ads)
    sdk->show(_adUnitId_inter, me<SecondAdsShowListener>());
}

void BackupAdManager::ShowRewardedAd() {
  const RemoteSwitches& s = remote_switches();
  // Either switch is enough to allow the ad; only with both off is nothing shown.
  if (!s.Rewarded_Interstitial && !s.Rewarded) return;
  if (SecondAdSdk* sdk = engine().services().second_ads)
    sdk->show(_adUnitId_rewarded, me<SecondAdsShowListener>());
}

void BackupAdManager::OnInitializationComplete() {
  BackupADINITIALIZED() = true;
  engine().log().info("Second ad network initialization complete.");
}

void BackupAdManager::OnInitializationFailed(const std::string& error, const std::string& message) {
  engine().log().info("Second ad network initialization failed: " + error + " - " + message);
  BackupADINITIALIZED() = false;
}

void BackupAdManager::OnAdLoaded(const std::string&) {}

void BackupAdManager::OnAdFailedToLoad(const std::string& placement, const std::string& error,
                                       const std::string& message) {
  engine().log().info("Error loading Ad Unit: " + placement + " - " + error + " - " + message);
}

void BackupAdManager::OnShowFailure(const std::string& placement, const std::string& error,
                                    const std::string& message) {
  engine().log().info("Error showing Ad Unit " + placement + ": " + error + " - " + message);
}

void BackupAdManager::OnShowStart(const std::string& placement) {
  // Impressions are counted when the show starts, under the same operation names as the primary
  // network, so both add to the same analytics events. Any other placement counts as nothing.
  if (placement == _adUnitId_inter) send_to_tagged(tags::kAnalytics, "InterstitialRecieved");
  if (placement == _adUnitId_rewarded) send_to_tagged(tags::kAnalytics, "RewardedVideoRecieved");
}

void BackupAdManager::OnShowClick(const std::string&) {}

void BackupAdManager::OnShowComplete(const std::string& placement, SecondAdsCompletionState state) {
  SecondAdSdk* sdk = engine().services().second_ads;
  // The interstitial is loaded again after every finished show, whichever placement it was and
  // however it ended.
  if (sdk) sdk->load(_adUnitId_inter, me<SecondAdsLoadListener>());
  // Only the rewarded placement, watched to completion, goes on to the payout; an interstitial or
  // a skipped rewarded ad stops here.
  if (placement != _adUnitId_rewarded || state != SecondAdsCompletionState::Completed) return;
  engine().log().info("Second ad network rewarded ad completed.");
  // The reward paid is the one named in AdsManager's rewardName, set when the ad was asked for
  // there. Without an AdsManager nothing is paid, but the reload below still runs.
  if (AdsManager* ads = find_ads_manager()) ads->AdrewardHandling();
  if (sdk) sdk->load(_adUnitId_rewarded, me<SecondAdsLoadListener>());
}

}  // namespace gb
