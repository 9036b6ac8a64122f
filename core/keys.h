/*
 * Holds the texts by which separate parts of the game find the same stored value, object or scene,
 * along with the fixed counts of missions and robots. The texts must match exactly, including case
 * and underscores. Changing a stored key leaves values saved under the old one unread.
 */
#pragma once
// The names the whole game meets on: stored keys, tags and scene names.
#include <string>
#include <string_view>

namespace gb::keys {

// Stored integers.
inline constexpr std::string_view kScore = "Score";
inline constexpr std::string_view kCurrentLevel = "CurrentLevel";
inline constexpr std::string_view kCurrentItemInPlay = "CurrentItemInPlay";
inline constexpr std::string_view kTutorial = "Tutorial";
// "Level" + mission number, no separator, no leading zeros.
std::string level(int mission);
// "item" + robot object name.
std::string item(std::string_view robot_name);

// load_missions accepts exactly this many entries, so the content file has to change with it.
inline constexpr int kMissionCount = 20;
// Both the robot list and the rig file must have this many entries.
inline constexpr int kRobotCount = 4;

}  // namespace gb::keys

namespace gb::tags {
// A tag that matches no object raises no error in send_to_tagged: the message is simply dropped.
inline constexpr std::string_view kPlayer = "Player";
inline constexpr std::string_view kAdsManager = "AdsManager";
inline constexpr std::string_view kAnalytics = "FLE";
inline constexpr std::string_view kMusic = "music";
inline constexpr std::string_view kJoy1 = "joy1";
inline constexpr std::string_view kJoy2 = "joy2";
inline constexpr std::string_view kJoyi = "joyi";
inline constexpr std::string_view kParticleObj1 = "particle_Obj_1";
inline constexpr std::string_view kParticleObj2 = "particle_Obj_2";
inline constexpr std::string_view kBikePlayer = "Bike_player";
inline constexpr std::string_view kFollowMe = "follow_me";
inline constexpr std::string_view kEPlane = "E_Plane";
}  // namespace gb::tags

namespace gb::scenes {
inline constexpr std::string_view kMainMenu = "MainMenu";
inline constexpr std::string_view kLoadingChar = "Loading_Char";
inline constexpr std::string_view kInappScene = "InappScene";
inline constexpr std::string_view kLoadingLvl = "Loading_Lvl";
inline constexpr std::string_view kLevelManager = "LevelManager";
inline constexpr std::string_view kLoading = "Loading";
inline constexpr std::string_view kMainScene = "MainScene";
inline constexpr std::string_view kLoadingMenu = "Loading_menu";
inline constexpr std::string_view kAdTest = "AdTest";
}  // namespace gb::scenes
