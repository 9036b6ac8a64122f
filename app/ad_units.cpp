#include "app/ad_units.h"

namespace gb {

namespace {

std::optional<std::string> entry(const std::vector<std::string>& units, int slot) {
  if (slot < 1 || static_cast<std::size_t>(slot) > units.size()) return std::nullopt;
  return units[static_cast<std::size_t>(slot - 1)];
}

}  // namespace

std::optional<std::string> slot_unit(const AdsContent& ads, std::string_view name, int slot) {
  const AdIdsContent& ids = ads.test_mode ? ads.test : ads.android;
  if (slot == 0) {
    if (name == "banner") return ids.banner;
    if (name == "second-interstitial") return ads.second_android_interstitial;
    if (name == "second-rewarded") return ads.second_android_rewarded;
    return std::nullopt;
  }
  if (name == "interstitial") return entry(ids.interstitial, slot);
  if (name == "rewarded") return entry(ids.rewarded, slot);
  if (name == "rewarded-interstitial") return entry(ids.rewarded_interstitial, slot);
  if (name == "app-open")
    return entry(ads.app_open_test_mode ? ads.app_open_test_units : ads.app_open_units, slot);
  return std::nullopt;
}

}  // namespace gb
