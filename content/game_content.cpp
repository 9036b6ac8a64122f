/*
 * Gathers the game's content from five JSON files in one folder into a single value. The files
 * load one after another, and an exception from one ends the load, so the caller gets everything
 * or nothing.
 */
#include "content/game_content.h"

#include "content/json_reader.h"

namespace gb {

GameInfo load_game_info(const std::filesystem::path& file) {
  const JsonField root = JsonField::parse_file(file);
  GameInfo info;
  info.product_name = root["product_name"].as_string();
  info.store_url = root["store_url"].as_string();
  info.maker_url = root["maker_url"].as_string();
  return info;
}

GameContent load_game_content(const std::filesystem::path& dir) {
  GameContent content;
  content.info = load_game_info(dir / "game.json");
  content.robots = load_robots(dir / "robots.json");
  content.missions = load_missions(dir / "missions.json");
  content.rig = load_rig(dir / "rig.json");
  content.ads = load_ads(dir / "ads.json");
  return content;
}

}  // namespace gb
