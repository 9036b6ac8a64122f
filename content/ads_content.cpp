/*
 * Turns one JSON file into the ad settings, checking value types and slot counts while it copies
 * them. load_ads walks the file section by section, and load_ids reads the one shape shared by the
 * Android, iOS and test id sets. Fields read with square brackets are required: the first one
 * missing or mistyped throws with its path, so a half-filled result is never returned.
 */
#include "content/ads_content.h"

#include "content/json_reader.h"

namespace gb {

namespace {

constexpr std::size_t kSlots = 3;

std::vector<std::string> slot_units(const JsonField& field) {
  std::vector<std::string> units = field.as_string_array();
  // Three is a minimum, not an exact count: a list of two fails, while a list of four passes and
  // keeps its fourth unit. The number is also written out in the message, so change both together.
  if (units.size() < kSlots) field.fail("a list of at least 3 ad units (slots 1, 2 and 3)");
  return units;
}

AdIdsContent load_ids(const JsonField& f) {
  AdIdsContent ids;
  ids.app_id = f["AD_APP_ID"].as_string();
  ids.banner = f["AD_BANNER_AD_ID"].as_string();
  ids.interstitial = slot_units(f["AD_INTERTITIAL_AD_ID"]);
  ids.rewarded = slot_units(f["AD_REWARDED_AD_ID"]);
  ids.rewarded_interstitial = slot_units(f["AD_REWARDED_INTERSTITIAL"]);
  return ids;
}

}  // namespace

AdsContent load_ads(const std::filesystem::path& file) {
  const JsonField root = JsonField::parse_file(file);
  AdsContent ads;
  ads.request_keyword = root["request_keyword"].as_string();

  const JsonField manager = root["ads_manager"];
  ads.test_mode = manager["EnableTestMode"].as_bool();
  ads.android = load_ids(manager["AndroidAdIds"]);
  ads.ios = load_ids(manager["IOSAdIds"]);
  ads.test = load_ids(manager["TestAdIds"]);

  const JsonField app_open = root["app_open"];
  ads.app_open_test_mode = app_open["EnableTestMode"].as_bool();
  ads.app_open_units = slot_units(app_open["_adUnitId"]);
  ads.app_open_test_units = slot_units(app_open["_testAdUnit"]);

  const JsonField second = root["second_network"];
  ads.second_android_game_id = second["_androidGameId"].as_string();
  ads.second_ios_game_id = second["_iOSGameId"].as_string();
  ads.second_test_mode = second.get_bool("_testMode", true);
  // The member's own default from the struct is passed as the fallback, so an absent key leaves it
  // unchanged. Absence raises no error here, so a key spelled differently in the file goes
  // unnoticed.
  ads.second_android_interstitial =
      second.get_string("_androidAdUnitId_inter", ads.second_android_interstitial);
  ads.second_ios_interstitial =
      second.get_string("_iOsAdUnitId_inter", ads.second_ios_interstitial);
  ads.second_android_rewarded =
      second.get_string("_androidAdUnitId_reward", ads.second_android_rewarded);
  ads.second_ios_rewarded = second.get_string("_iOSAdUnitId_reward", ads.second_ios_rewarded);

  const JsonField cross = root["cross_promotion"];
  ads.cross_first_show = cross["FirstShow"].as_bool();
  ads.cross_second_show = cross["SecondShow"].as_bool();
  ads.cross_first_link = cross["first_link"].as_string();
  ads.cross_second_link = cross["second_link"].as_string();
  return ads;
}

}  // namespace gb
