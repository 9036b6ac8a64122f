#pragma once
// The game's one way to the primary ad network: the small and the medium banner, the three
// full-screen kinds over three ad units each, and what an earned reward pays. It sits on the
// object tagged "AdsManager", which lives for the whole process.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"
#include "platform/sdk/ad_sdk.h"

namespace gb {

template <class Owner, class Ad>
struct FailoverChain;

// Ad-unit ids of one build; each list holds the units of slots 1, 2 and 3.
struct AdIds {
  std::string AD_APP_ID;
  std::string AD_BANNER_AD_ID;
  std::vector<std::string> AD_INTERTITIAL_AD_ID;
  std::vector<std::string> AD_REWARDED_AD_ID;
  std::vector<std::string> AD_REWARDED_INTERSTITIAL;
};

class AdsManager : public Component {
 public:
  std::string_view type_name() const override { return "AdsManager"; }
  const Wiring& wiring() const override;
  void start() override;

  // --- Set-up and banners ---
  void LoadADs();
  void InitializationofADS();
  void CreateBannerView();
  void CreateBigBannerView();
  void LoadAd();
  void LoadBigBanner();
  void ShowSmallBanner(AdPosition position);
  void ShowMediumBanner(AdPosition position);
  void HideSmallBannerEvent();
  void HideMediumBanner();
  void DestroyAd();
  void ChangeBannerAdPOsition(AdPosition position);
  void StartBannerChanging();
  void DestroyandAgainshow();
  void ListenToAdEvents_SmallBanner();
  void ListenToAdEvents_Medium();

  // --- Full-screen ads ---
  void LoadInterstitialAd();
  void LoadRewardedAd();
  void LoadRewardedInterstitialAd();
  void RequestInterstitial();
  void RequestInterstitial2();
  void RequestInterstitial3();
  void RequestRewarded();
  void RequestRewarded2();
  void RequestRewarded3();
  void RewardedAdRequest();
  void RewardedAdRequest2();
  void RewardedAdRequest3();
  void RequestAllRewardedVid();
  void ShowInterstitialAd();
  void ShowRewardedAd();
  void ShowRewardedInterstitialAd(std::string OperationName);

  // --- Rewards ---
  void AdrewardHandling();

  // Process-wide.
  static bool& ADSDKINITILIZED();
  static bool& ADSDKINITILIZED(Engine& engine);
  static AdPosition& CurrentPositionForBanner();
  static AdPosition& CurrentPositionForBanner(Engine& engine);

  // Editor settings.
  bool EnableTestMode = false;
  AdIds AndroidAdIds;
  AdIds IOSAdIds;
  AdIds TestAdIds;
  std::string request_keyword;  // the one keyword of every request

  AdIds AD_ID;
  std::unique_ptr<BannerView> SmallBanner;
  std::unique_ptr<BannerView> MediumBanner;
  std::shared_ptr<InterstitialAd> interstitial1, interstitial2, interstitial3;
  std::shared_ptr<RewardedAd> rewardBasedVideo1, rewardBasedVideo2, rewardBasedVideo3;
  std::shared_ptr<RewardedInterstitialAd> rewardedInterstitialAd1, rewardedInterstitialAd2,
      rewardedInterstitialAd3;
  std::string rewardName;

 private:
  struct Statics {
    bool ADSDKINITILIZED = false;
    AdPosition CurrentPositionForBanner = AdPosition::Top;
  };
  Sequence DestroyAndCallAgain();
  AdRequest request() const;
  AdSdk* sdk() const;
  std::unique_ptr<BannerView> create_banner(AdSize size, AdPosition position,
                                            std::unique_ptr<BannerView>& field);
  void listen_to_banner(BannerView& view, std::unique_ptr<BannerView> AdsManager::*field);

  // The failover chains of the three kinds, over the slots above.
  static const FailoverChain<AdsManager, InterstitialAd>& interstitials();
  static const FailoverChain<AdsManager, RewardedAd>& rewardeds();
  static const FailoverChain<AdsManager, RewardedInterstitialAd>& rewarded_interstitials();

  void RegisterReloadHandler(const std::shared_ptr<InterstitialAd>& ad);
  void RegisterReloadHandler(const std::shared_ptr<RewardedAd>& ad);
  void RegisterReloadHandler(const std::shared_ptr<RewardedInterstitialAd>& ad);
  void RegisterEventHandlers(const std::shared_ptr<InterstitialAd>& ad);
  void RegisterEventHandlers(const std::shared_ptr<RewardedAd>& ad);

  std::uint64_t small_view_serial_ = 0, medium_view_serial_ = 0;
  std::uint64_t small_listened_ = 0, medium_listened_ = 0;
};

// The ad manager of the running process, or nullptr when there is none.
AdsManager* find_ads_manager();

// A reward amount as the network's text shows it: "1", "2.5".
std::string reward_amount_text(double amount);

}  // namespace gb
