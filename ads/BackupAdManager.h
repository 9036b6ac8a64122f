#pragma once
// The second ad network, the primary network's fallback: one interstitial and one rewarded
// placement. It keeps no loaded state of its own; a missing ad shows up as a show failure.
#include <string>

#include "platform/object.h"
#include "platform/sdk/second_ad_sdk.h"

namespace gb {

class BackupAdManager : public Component,
                        public SecondAdsInitializationListener,
                        public SecondAdsLoadListener,
                        public SecondAdsShowListener {
 public:
  std::string_view type_name() const override { return "BackupAdManager"; }
  const Wiring& wiring() const override;
  void awake() override;
  void start() override;

  void InitializeAds();
  void LoadInterstitialAd();
  void LoadRewardedAd();
  void ShowInterstitialAd();
  void ShowRewardedAd();

  void OnInitializationComplete() override;
  void OnInitializationFailed(const std::string& error, const std::string& message) override;
  void OnAdLoaded(const std::string& placement) override;
  void OnAdFailedToLoad(const std::string& placement, const std::string& error,
                        const std::string& message) override;
  void OnShowFailure(const std::string& placement, const std::string& error,
                     const std::string& message) override;
  void OnShowStart(const std::string& placement) override;
  void OnShowClick(const std::string& placement) override;
  void OnShowComplete(const std::string& placement, SecondAdsCompletionState state) override;

  // Process-wide: true while the network's last initialisation report was a success.
  static bool& BackupADINITIALIZED();
  static bool& BackupADINITIALIZED(Engine& engine);

  // Editor settings.
  std::string _androidGameId;
  std::string _iOSGameId;
  bool _testMode = true;
  std::string _androidAdUnitId_inter = "Interstitial_Android";
  std::string _iOsAdUnitId_inter = "Interstitial_iOS";
  std::string _androidAdUnitId_reward = "Rewarded_Android";
  std::string _iOSAdUnitId_reward = "Rewarded_iOS";
  std::string _gameId;

  std::string _adUnitId_inter;
  std::string _adUnitId_rewarded;

 private:
  struct Statics {
    bool BackupADINITIALIZED = false;
  };
  template <class Listener>
  ListenerLookup<Listener> me();
  void load(const std::string& placement);
};

}  // namespace gb
