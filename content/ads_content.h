#pragma once
// Ad-unit and placement ids per build, the request keyword, and the cross-promotion links:
// the configuration of the ad and services components.
#include <filesystem>
#include <string>
#include <vector>

namespace gb {

// One id set of the primary network; each list holds the units of slots 1, 2 and 3.
struct AdIdsContent {
  std::string app_id;
  std::string banner;
  std::vector<std::string> interstitial;
  std::vector<std::string> rewarded;
  std::vector<std::string> rewarded_interstitial;
};

struct AdsContent {
  std::string request_keyword;
  bool test_mode = false;
  AdIdsContent android;
  AdIdsContent ios;
  AdIdsContent test;

  bool app_open_test_mode = false;
  std::vector<std::string> app_open_units;
  std::vector<std::string> app_open_test_units;

  std::string second_android_game_id;
  std::string second_ios_game_id;
  bool second_test_mode = true;
  std::string second_android_interstitial = "Interstitial_Android";
  std::string second_ios_interstitial = "Interstitial_iOS";
  std::string second_android_rewarded = "Rewarded_Android";
  std::string second_ios_rewarded = "Rewarded_iOS";

  bool cross_first_show = true;
  bool cross_second_show = false;
  std::string cross_first_link;
  std::string cross_second_link;
};

// Reads and checks the file; throws ContentError naming the file and the field.
AdsContent load_ads(const std::filesystem::path& file);

}  // namespace gb
