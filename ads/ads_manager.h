#pragma once
// The ad manager as every screen reaches it: the component on the object tagged "AdsManager".
// Until the ad network is wired in no scene creates that object, so every call site's lookup
// finds nothing and the call does nothing.
#include <string>
#include <string_view>

#include "platform/object.h"

namespace gb {

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

class AdsManager : public Component {
 public:
  std::string_view type_name() const override { return "AdsManager"; }

  void ShowSmallBanner(AdPosition position);
  void HideSmallBannerEvent();
  void ShowMediumBanner(AdPosition position);
  void HideMediumBanner();
  void ShowInterstitialAd();
  void ShowRewardedAd();
  void ShowRewardedInterstitialAd(std::string reward);
};

// The ad manager of the running process, or nullptr when there is none.
AdsManager* find_ads_manager();

}  // namespace gb
