#include "ads/ads_manager.h"

#include "core/keys.h"
#include "platform/engine.h"

namespace gb {

// The network calls arrive with the ad network; an ad manager without one shows nothing.
void AdsManager::ShowSmallBanner(AdPosition) {}
void AdsManager::HideSmallBannerEvent() {}
void AdsManager::ShowMediumBanner(AdPosition) {}
void AdsManager::HideMediumBanner() {}
void AdsManager::ShowInterstitialAd() {}
void AdsManager::ShowRewardedAd() {}
void AdsManager::ShowRewardedInterstitialAd(std::string) {}

AdsManager* find_ads_manager() {
  Object* o = engine().find_with_tag(tags::kAdsManager);
  return o ? o->get<AdsManager>() : nullptr;
}

}  // namespace gb
