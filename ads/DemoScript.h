#pragma once
// A panel of buttons that tries every ad operation by hand.
#include "platform/object.h"

namespace gb {

class DemoScript : public Component {
 public:
  std::string_view type_name() const override { return "DemoScript"; }
  const Wiring& wiring() const override;

  void ShowSmallBanner();
  void ShowBigBanner();
  void HideSmallBanner();
  void HideBigBanner();
  void ChangeAdPosition();
  void DestroyAndShow();
  void StartDestroying();
  void ShowInterstitialAd();
  void ShowRewardedVideo();
  void ShowRewardedinterstitial();
  void ShowBackupAd();
  void ShowRewardedAdBackup();
  void ShowAppOpenAd();
  void CheckIfnotInitilize();
  void RestartScene();
  void Scene_Shift();
};

}  // namespace gb
