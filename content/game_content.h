#pragma once
// All game data the scene builders read, loaded once from the content folder.
#include <filesystem>
#include <string>

#include "content/ads_content.h"
#include "content/mission_content.h"
#include "content/rig_content.h"
#include "content/robot_content.h"

namespace gb {

struct GameInfo {
  std::string product_name;
  std::string store_url;  // the game's store page
  std::string maker_url;  // the maker's store listing
};

struct GameContent {
  GameInfo info;
  RobotsContent robots;
  MissionsContent missions;
  RigContent rig;
  AdsContent ads;
};

// Reads and checks every content file of `dir`; throws ContentError naming file and field.
GameContent load_game_content(const std::filesystem::path& dir);
GameInfo load_game_info(const std::filesystem::path& file);

}  // namespace gb
