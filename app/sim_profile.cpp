/*
 * Reads a JSON profile into a SimProfile, checking each value against a range or a short list of
 * words, and serves the lookups that go with it. load_profile goes through the document from the
 * root, handing screens, ranges and networks to the small readers above it; optional fields fall
 * back to the defaults in the struct. Network entries pass through sim_units, which spreads a kind
 * over its slots, so the networks map is keyed by single units.
 */
#include "app/sim_profile.h"

#include <algorithm>

#include "app/sim_json.h"

namespace gb {

namespace {

constexpr double kMaxWeight = 1e6;

// Both ends must lie within min and max, and equal ends are allowed: [5, 5] passes, [10, 3] does
// not. The size check comes first because the next line indexes both elements.
SimRange read_range(const SimJson& field, double min, double max) {
  const std::vector<SimJson> pair = field.elements();
  if (pair.size() != 2) field.fail("[low, high]");
  SimRange r{pair[0].number(min, max), pair[1].number(min, max)};
  if (r.low > r.high) field.fail("[low, high] with low no greater than high");
  return r;
}

SimScreen read_screen(const SimJson& field) {
  field.only({"wait", "fight", "other_taps", "taps"});
  SimScreen s;
  s.wait = field.number_or("wait", 1, 0, kMaxWeight);
  s.fight = field.number_or("fight", 0, 0, kMaxWeight);
  s.other_taps = field.number_or("other_taps", 0, 0, kMaxWeight);
  if (field.has("taps"))
    for (const auto& [binding, weight] : field["taps"].members()) {
      if (binding.find('.') == std::string::npos)
        weight.fail("a weight under a binding like \"Handle.play\"");
      s.taps[binding] = weight.number(0, kMaxWeight);
    }
  return s;
}

double rate(const SimJson& root, const std::string& key, double fallback) {
  return root.number_or(key, fallback, 0, 1);
}

// A kind sets each of its units; a slot named after it sets that one only.
void read_networks(const SimJson& field, SimProfile& p) {
  for (const auto& [name, unit] : field.members()) {
    const std::vector<std::string> units = sim_units(name);
    if (units.empty())
      unit.fail(
          "one of the unit kinds banner, interstitial, rewarded, rewarded-interstitial, "
          "app-open, second-interstitial, second-rewarded, or a slot like \"interstitial 2\"");
    unit.only({"fill", "latency"});
    for (const std::string& u : units) {
      // Indexing creates the unit with its defaults, and each fallback is the value already held.
      // If an earlier entry set fill to 0.5 and a later one for the same slot gives just latency,
      // the slot keeps 0.5.
      SimNetworkUnit& n = p.networks[u];
      n.fill = unit.number_or("fill", n.fill, 0, 1);
      n.latency = unit.number_or("latency", n.latency, 0, 60);
    }
  }
}

}  // namespace

std::vector<std::string> sim_units(const std::string& kind_or_slot) {
  for (const char* kind : kSimUnitKinds) {
    const std::string k = kind;
    // Banner and the two second- kinds have one unit under their bare name; the other four have
    // three slots. So "app-open 2" is a unit, while "banner 1" and "app-open 4" give an empty
    // list.
    const bool slotted = k != "banner" && !k.starts_with("second-");
    if (kind_or_slot == k) {
      if (!slotted) return {k};
      return {k + " 1", k + " 2", k + " 3"};
    }
    if (slotted)
      for (const char* slot : {" 1", " 2", " 3"})
        if (kind_or_slot == k + slot) return {kind_or_slot};
  }
  return {};
}

// Built on the first call and kept, so the reference stays valid. Three kinds with one unit and
// four with three make 15.
const std::vector<std::string>& all_sim_units() {
  static const std::vector<std::string> kUnits = [] {
    std::vector<std::string> out;
    for (const char* kind : kSimUnitKinds)
      for (std::string& u : sim_units(kind)) out.push_back(std::move(u));
    return out;
  }();
  return kUnits;
}

// A scene's own entry replaces the "*" entry whole; their weights are not merged. The last resort
// is static because a reference to it leaves the function.
const SimScreen& SimProfile::screen(const std::string& scene) const {
  static const SimScreen kIdle;
  if (auto it = screens.find(scene); it != screens.end()) return it->second;
  if (auto it = screens.find("*"); it != screens.end()) return it->second;
  return kIdle;
}

SimProfile load_profile(const std::filesystem::path& file) {
  const SimJson root = SimJson::parse_file(file);
  root.only({"name", "screens", "think_seconds", "skill", "retry_rate", "quit_rate",
             "reward_video_rate", "newest_mission_rate", "sessions", "consent", "networks"});
  SimProfile p;
  p.file = file;
  p.name = root["name"].text();
  // sim_row_csv writes the profile name unquoted and parse_sim_row splits at every comma, so a
  // comma in a name would shift the columns after it.
  if (p.name.empty() || p.name.find_first_of(",\"\n\r") != std::string::npos)
    root["name"].fail("a non-empty name without commas, quotes or line breaks");
  for (const auto& [scene, screen] : root["screens"].members())
    p.screens[scene] = read_screen(screen);
  if (root.has("think_seconds")) p.think_seconds = read_range(root["think_seconds"], 0, 600);
  const SimJson skill = root["skill"];
  skill.only({"seconds_per_kill", "damage_per_kill"});
  p.seconds_per_kill = skill["seconds_per_kill"].number(0.1, 600);
  p.damage_per_kill = skill["damage_per_kill"].number(0, 1000);
  p.retry_rate = rate(root, "retry_rate", p.retry_rate);
  p.quit_rate = rate(root, "quit_rate", p.quit_rate);
  p.reward_video_rate = rate(root, "reward_video_rate", p.reward_video_rate);
  p.newest_mission_rate = rate(root, "newest_mission_rate", p.newest_mission_rate);
  const SimJson sessions = root["sessions"];
  sessions.only({"minutes", "gap_hours", "relaunch_rate"});
  p.session_minutes = read_range(sessions["minutes"], 0.1, 24 * 60);
  p.gap_hours = read_range(sessions["gap_hours"], 0, 24 * 365);
  p.relaunch_rate = rate(sessions, "relaunch_rate", p.relaunch_rate);
  p.consent = root.text_or("consent", p.consent);
  if (p.consent != "required" && p.consent != "not-required" && p.consent != "deny")
    root["consent"].fail("one of required, not-required, deny");
  if (root.has("networks")) read_networks(root["networks"], p);
  return p;
}

std::vector<std::filesystem::path> shipped_profiles() {
  std::vector<std::filesystem::path> out;
  std::error_code error;
  // With the error_code overload, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(content_dir() / "profiles", error))
    if (entry.path().extension() == ".json") out.push_back(entry.path());
  // Directory iteration has no specified order, so the sort is what keeps the list stable.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace gb
