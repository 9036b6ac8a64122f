#pragma once
// A simulated player's behaviour: how it weighs what it could tap on each screen, how well it
// fights, how it answers the offers and screens that ask it something, how long it plays and
// stays away, and what the networks it meets answer. Read from a content file and checked.
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace gb {

struct SimRange {
  double low = 0;
  double high = 0;
};

// What a player does on one screen: the weight of idling, of fighting (missions only), of each
// tappable control by its binding ("Handle.play"), and of any control not listed.
struct SimScreen {
  double wait = 1;
  double fight = 0;
  double other_taps = 0;
  std::map<std::string, double> taps;
};

// The simulated network's answers for one kind of ad unit.
struct SimNetworkUnit {
  double fill = 1;       // share of sessions in which a load fills
  double latency = 0.5;  // seconds of unscaled time before a load answers
};

// Kinds of ad unit, as the scenario commands name their slots.
inline constexpr std::array<const char*, 7> kSimUnitKinds = {
    "banner",   "interstitial",        "rewarded",       "rewarded-interstitial",
    "app-open", "second-interstitial", "second-rewarded"};

// The units of a kind ("interstitial": "interstitial 1" to "interstitial 3"), or the one slot
// named ("interstitial 2"); empty for any other name.
std::vector<std::string> sim_units(const std::string& kind_or_slot);
// Every unit the simulated players meet, in a fixed order.
const std::vector<std::string>& all_sim_units();

struct SimProfile {
  std::string name;
  std::filesystem::path file;
  std::map<std::string, SimScreen> screens;  // by scene name; "*" for any other scene
  SimRange think_seconds{0.5, 2};            // pause after a tap
  double seconds_per_kill = 5;               // the fight: a kill takes this long on average
  double damage_per_kill = 10;               // and costs this much health on average
  double retry_rate = 0.5;                   // a failed mission is tried again at once
  double quit_rate = 0.1;                    // the session ends when a mission ends
  double reward_video_rate = 0.5;            // an offered reward video is taken
  double newest_mission_rate = 0.8;          // the newest open mission is picked
  SimRange session_minutes{3, 10};
  SimRange gap_hours{1, 12};
  double relaunch_rate = 0.5;            // the app was ended while away, not just backgrounded
  std::string consent = "not-required";  // required, not-required or deny
  std::map<std::string, SimNetworkUnit> networks;  // by unit; a unit not listed: the defaults

  // The screen's weights, or the "*" ones.
  const SimScreen& screen(const std::string& scene) const;
};

// Reads and checks a profile; throws ContentError naming the file and the field.
SimProfile load_profile(const std::filesystem::path& file);

// The shipped profiles, in name order.
std::vector<std::filesystem::path> shipped_profiles();

}  // namespace gb
