#include "ads/DemoScript.h"

#include "ads/AdsManager.h"
#include "ads/AppOpenAdManager.h"
#include "ads/BackupAdManager.h"
#include "core/keys.h"
#include "platform/engine.h"
#include "platform/wiring.h"

namespace gb {

namespace {

template <class T>
T* on_ads_object() {
  return engine().find_component_with_tag<T>(tags::kAdsManager);
}

}  // namespace

const Wiring& DemoScript::wiring() const {
  using C = DemoScript;
  static constexpr OperationDecl kOperations[] = {
      operation<&C::ShowSmallBanner>("ShowSmallBanner"),
      operation<&C::ShowBigBanner>("ShowBigBanner"),
      operation<&C::HideSmallBanner>("HideSmallBanner"),
      operation<&C::HideBigBanner>("HideBigBanner"),
      operation<&C::ChangeAdPosition>("ChangeAdPosition"),
      operation<&C::DestroyAndShow>("DestroyAndShow"),
      operation<&C::StartDestroying>("StartDestroying"),
      operation<&C::ShowInterstitialAd>("ShowInterstitialAd"),
      operation<&C::ShowRewardedVideo>("ShowRewardedVideo"),
      operation<&C::ShowRewardedinterstitial>("ShowRewardedinterstitial"),
      operation<&C::ShowBackupAd>("ShowBackupAd"),
      operation<&C::ShowRewardedAdBackup>("ShowRewardedAdBackup"),
      operation<&C::ShowAppOpenAd>("ShowAppOpenAd"),
      operation<&C::CheckIfnotInitilize>("CheckIfnotInitilize"),
      operation<&C::RestartScene>("RestartScene"),
      operation<&C::Scene_Shift>("Scene_Shift"),
  };
  static constexpr Wiring kWiring{kOperations, {}};
  return kWiring;
}

void DemoScript::ShowSmallBanner() {
  if (AdsManager* ads = on_ads_object<AdsManager>()) ads->ShowSmallBanner(AdPosition::Top);
}
void DemoScript::ShowBigBanner() {
  if (AdsManager* ads = on_ads_object<AdsManager>()) ads->ShowMediumBanner(AdPosition::BottomLeft);
}
void DemoScript::HideSmallBanner() {
  if (AdsManager* ads = on_ads_object<AdsManager>(); ads && ads->SmallBanner)
    ads->SmallBanner->hide();
}
void DemoScript::HideBigBanner() {
  if (AdsManager* ads = on_ads_object<AdsManager>(); ads && ads->MediumBanner)
    ads->MediumBanner->hide();
}
void DemoScript::ChangeAdPosition() {
  if (AdsManager* ads = on_ads_object<AdsManager>())
    ads->ChangeBannerAdPOsition(AdPosition::Bottom);
}
void DemoScript::DestroyAndShow() {
  if (AdsManager* ads = on_ads_object<AdsManager>()) ads->DestroyAd();
}
void DemoScript::StartDestroying() {
  if (AdsManager* ads = on_ads_object<AdsManager>()) ads->StartBannerChanging();
}
void DemoScript::ShowInterstitialAd() {
  if (AdsManager* ads = on_ads_object<AdsManager>()) ads->ShowInterstitialAd();
}
void DemoScript::ShowRewardedVideo() {
  if (AdsManager* ads = on_ads_object<AdsManager>()) ads->ShowRewardedAd();
}
void DemoScript::ShowRewardedinterstitial() {
  if (AdsManager* ads = on_ads_object<AdsManager>()) ads->ShowRewardedInterstitialAd("Coins");
}
void DemoScript::ShowBackupAd() {
  if (BackupAdManager* backup = on_ads_object<BackupAdManager>()) backup->ShowInterstitialAd();
}
void DemoScript::ShowRewardedAdBackup() {
  if (BackupAdManager* backup = on_ads_object<BackupAdManager>()) backup->ShowRewardedAd();
}
void DemoScript::ShowAppOpenAd() {
  if (AppOpenAdManager* app_open = on_ads_object<AppOpenAdManager>()) app_open->ShowAppOpenAd();
}

void DemoScript::CheckIfnotInitilize() {
  if (!AdsManager::ADSDKINITILIZED()) {
    if (AdsManager* ads = on_ads_object<AdsManager>()) ads->LoadADs();
  }
  if (!BackupAdManager::BackupADINITIALIZED()) {
    if (BackupAdManager* backup = on_ads_object<BackupAdManager>()) {
      backup->InitializeAds();
      backup->LoadInterstitialAd();
      backup->LoadRewardedAd();
    }
  }
}

void DemoScript::RestartScene() {
  engine().load_scene(engine().active_scene());
}

void DemoScript::Scene_Shift() {
  engine().load_scene("StartMenu");
}

}  // namespace gb
