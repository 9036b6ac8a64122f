/*
 * Builds the Markdown tables of the testers' docs and puts them into a page. with_generated_tables
 * finds the marked blocks of a page and replaces what lies between their markers with the table
 * that generated returns for the block's name. The rows come from the program's own lists of
 * values, stored keys and remote switches, while the wording for values and switches is looked up
 * by name in the two maps here.
 */
#include "app/tester_docs.h"

#include <unordered_map>

#include "app/stored_keys.h"
#include "app/tester_runs.h"
#include "app/values.h"
#include "content/json_reader.h"
#include "services/RemoteConfig.h"

namespace gb {

namespace {

// Keys must equal the names in value_table exactly; a value without an entry shows up as "?" in
// the docs and nothing fails. The texts go into Markdown table cells, so a "|" in one would split
// its cell.
const std::unordered_map<std::string_view, ValueMeaning> kMeanings = {
    {"kill", {"kills", "enemies killed toward this mission's target; 0 again once it ends"}},
    {"enemy_kill",
     {"points", "100 per enemy killed since the process started: the failure screen's number"}},
    {"enemyscore",
     {"coins", "the coins of this mission: `kill` x 100, the completion screen's number"}},
    {"enemies_count", {"kills", "the kill target of the mission now running"}},
    {"key", {"", "the mission's special goal is reached (its key taken, its prisoner freed)"}},
    {"active_enemies", {"", "a story was continued: the enemy groups it holds are let loose"}},
    {"continuehogya", {"", "a story was continued: story typing is silent from now on"}},
    {"bike_active", {"", "the robot is in, or turning into, its vehicle form"}},
    {"increasehealth", {"", "a health pack was taken; the hero adds 15 health in its next frame"}},
    {"current_car_No", {"", "the vehicle pick spot the hero stood in last (its `car_No`)"}},
    {"vloume", {"", "sound is on (the main menu's volume switch)"}},
    {"need_bar", {"", "the main menu's start-up loading panel has not finished yet"}},
    {"Instatitaed", {"", "the ad-manager and analytics objects have been made (once a process)"}},
    {"ADSDKINITILIZED", {"", "the ad SDK reported its initialisation complete"}},
    {"BackupADINITIALIZED",
     {"", "the second ad network's last initialisation report was a success"}},
    {"rewardName", {"text", "the reward kind of the latest rewarded-interstitial request"}},
    {"CurrentPositionForBanner", {"text", "the position last asked for the small banner"}},
    {"RemoteConfig.Banner", {"", "remote switch: small banners may show"}},
    {"RemoteConfig.Interstitial", {"", "remote switch: interstitials may show"}},
    {"RemoteConfig.MediumBanner", {"", "remote switch: medium banners may show"}},
    {"RemoteConfig.Rewarded", {"", "remote switch: rewarded ads may show"}},
    {"RemoteConfig.Rewarded_Interstitial", {"", "remote switch: rewarded interstitials may show"}},
    {"RemoteConfig.CP_small", {"", "remote switch: the cross-promotion container shows"}},
    {"RemoteConfig.CP_big", {"", "remote switch: set from the service, read by nothing"}},
    {"RemoteConfig.AppOpenAd", {"", "remote switch: app-open ads may show"}},
    {"RemoteConfig.ConsentMessage", {"", "remote switch: consent is gathered before ads start"}},
    {"timeScale", {"factor", "the game-time scale: 1 playing, 0.00001 paused"}},
    {"volume", {"0 to 1", "the global audio volume"}},
    {"sleepTimeout", {"seconds", "the screen's sleep time-out, or `never`"}},
    {"hero.health", {"health", "the active hero's health (100 at most, after recovery)"}},
    {"hero.stamina", {"stamina", "the active hero's stamina; flight spends it"}},
    {"hero.x", {"m", "the active hero's world position, x (right)"}},
    {"hero.y", {"m", "the active hero's world position, y (up; 0 is the ground)"}},
    {"hero.z", {"m", "the active hero's world position, z (forward)"}},
    {"hero.grounded", {"", "the active hero stands on the ground"}},
    {"hero.gravity", {"", "gravity acts on the active hero's body (off while flying)"}},
    {"hero.isFlying", {"", "the active robot is flying"}},
};

// Off means false; every switch is on until a fetch says otherwise.
const std::unordered_map<std::string_view, std::string_view> kRemoteEffects = {
    {"banner", "`ShowSmallBanner` shows nothing; the view is still made and loaded, hidden"},
    {"interstitial",
     "`ShowInterstitialAd` shows nothing, reloads nothing and does not fall back; the second "
     "network's interstitial, called on its own (test panel), logs `Showing Ad: ` and shows "
     "nothing"},
    {"mediumbanner", "`ShowMediumBanner` shows nothing; hiding still works"},
    {"rewarded",
     "`ShowRewardedAd` shows nothing, reloads nothing and does not fall back, also when a "
     "rewarded interstitial falls through to it; the second network's rewarded ad, called on "
     "its own (test panel), still shows while `rewarded_interstitial` is on"},
    {"rewarded_interstitial",
     "`ShowRewardedInterstitialAd` only stores its reward kind and shows nothing, not even "
     "its rewarded fallback; the second network's rewarded ad still shows while `rewarded` is on"},
    {"cp_small", "the cross-promotion container stays hidden and its panels do not turn"},
    {"cp_big", "nothing: the switch is set, and nothing reads it"},
    {"appopen",
     "`ShowAppOpenAd` shows nothing, on the first-run display and on a return to the "
     "foreground; the ads are still loaded"},
    {"consent_message",
     "no consent flow: the fetch's apply step starts the ad network itself (`ADSDKINITILIZED` "
     "becomes true once it has started) and the privacy button stays unbound"},
};

std::string_view type_text(ValueType type) {
  // With no default case, a compiler that warns about unhandled enum values can point out a new
  // type here; the return after the switch covers a value outside the enum.
  switch (type) {
    case ValueType::Number:
      return "number";
    case ValueType::Bool:
      return "true/false";
    case ValueType::Text:
      return "text";
    case ValueType::Seconds:
      return "seconds or never";
  }
  return "";
}

// The names are those written in a page's opening markers. The last three tables load the content
// afresh on each call. An unknown name gives an empty string, which leaves its block in the page
// without a table.
std::string generated(std::string_view name) {
  if (name == "keys") return stored_keys_table();
  if (name == "values") return values_table();
  if (name == "remote") return remote_keys_table();
  if (name == "fallback") return fallback_table(load_game_content(content_dir()));
  if (name == "twice") return twice_table(load_game_content(content_dir()));
  if (name == "dialogs") return dialogs_table(load_game_content(content_dir()));
  return {};
}

}  // namespace

// An unknown name gives a default ValueMeaning, whose empty meaning tells values_table that there
// is no entry.
ValueMeaning value_meaning(std::string_view name) {
  const auto found = kMeanings.find(name);
  return found == kMeanings.end() ? ValueMeaning{} : found->second;
}

// Looked up by the remote key and not by the switch's field name: "appopen", not "AppOpenAd". An
// unknown key gives an empty view.
std::string_view remote_key_effect(std::string_view key) {
  const auto found = kRemoteEffects.find(key);
  return found == kRemoteEffects.end() ? std::string_view{} : found->second;
}

std::string remote_keys_table() {
  std::string out = "| Remote key | Switch | Off (false) means |\n|---|---|---|\n";
  // The rows follow RemoteConfig::keys(), so a switch added there appears in the docs by itself,
  // with "?" as its effect until kRemoteEffects has an entry.
  for (const RemoteKey& k : RemoteConfig::keys()) {
    const std::string_view effect = remote_key_effect(k.key);
    out += "| `" + std::string(k.key) + "` | `RemoteConfig." + std::string(k.name) + "` | " +
           (effect.empty() ? "?" : std::string(effect)) + " |\n";
  }
  return out;
}

std::string stored_keys_table() {
  std::string out = "| Key | Holds | Default | Written by |\n|---|---|---|---|\n";
  // Key and placeholder are joined without a space, so "Level" and "N" read LevelN; a single key
  // has an empty placeholder.
  for (const StoredKeyDoc& k : stored_key_docs())
    out += "| `" + std::string(k.key) + std::string(k.placeholder) + "` | " +
           std::string(k.meaning) + " | " + std::string(k.default_value) + " | " +
           std::string(k.written_by) + " |\n";
  return out;
}

std::string values_table() {
  std::string out = "| Value | Type | Unit | Meaning | In this build |\n|---|---|---|---|---|\n";
  for (const ValueDef& v : value_table()) {
    const ValueMeaning m = value_meaning(v.name);
    // The last column asks each value whether it is available, so the table depends on the build
    // that makes it.
    out += "| `" + std::string(v.name) + "` | " + std::string(type_text(v.type)) + " | " +
           std::string(m.unit) + " | " + (m.meaning.empty() ? "?" : std::string(m.meaning)) +
           " | " + (v.available() ? "yes" : "no") + " |\n";
  }
  return out;
}

std::string with_generated_tables(std::string_view page) {
  constexpr std::string_view kOpen = "<!-- generated: ";
  constexpr std::string_view kClose = "<!-- end generated -->";
  std::string out;
  std::size_t at = 0;
  // Each round copies the page up to the end of the opening marker, adds the fresh table and moves
  // on to the closing marker, which the next round or the tail copies. A page of A, a marker for
  // keys, old text, the closing marker and B keeps all but the old text. Since old text is
  // dropped, a second pass over the result with the same data changes nothing.
  while (true) {
    const std::size_t open = page.find(kOpen, at);
    if (open == std::string_view::npos) break;
    const std::size_t name_end = page.find(" -->", open);
    // If name_end is npos, this search starts past the end and gives npos too, so testing both
    // afterwards is enough.
    const std::size_t close = page.find(kClose, name_end);
    if (name_end == std::string_view::npos || close == std::string_view::npos) break;
    const std::string_view name = page.substr(open + kOpen.size(), name_end - open - kOpen.size());
    // The 4 is the length of the marker's ending, the space included, so the marker itself stays
    // in the page for the next pass.
    out += page.substr(at, name_end + 4 - at);
    // The marker is copied without its line break, and a table has to start on a line of its own.
    out += "\n" + generated(name);
    at = close;
  }
  // Copies what follows the last block, or the whole page when it has none, as the position is
  // then still 0.
  out += page.substr(at);
  return out;
}

}  // namespace gb
