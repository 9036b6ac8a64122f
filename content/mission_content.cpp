/*
 * Turns the missions file into MissionContent values, checking each field as it is read.
 * load_missions takes the array and passes every element to read_mission, which reads the plain
 * fields itself and leaves groups, stories, releasers and pickups to the helpers. check_reachable
 * runs last, because it weighs the kill target against everything the mission can release. The
 * first fault ends the load through JsonField::fail, so a caller gets either a complete result or
 * an exception. The kind tables work both ways: text to enumerator while reading, enumerator to
 * text for the public name functions.
 */
#include "content/mission_content.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "content/json_reader.h"
#include "core/keys.h"
#include "core/mission_goals.h"

namespace gb {

namespace {

// Rows of JSON text and enumerator. N must equal the number of rows: a larger N still compiles and
// adds a row with empty text.
template <class Kind, std::size_t N>
using KindTable = std::array<std::pair<std::string_view, Kind>, N>;

constexpr KindTable<ReleaserKind, 3> kReleaserKinds{{{"map_get", ReleaserKind::MapGet},
                                                     {"police_active", ReleaserKind::PoliceActive},
                                                     {"theif_active", ReleaserKind::TheifActive}}};
constexpr KindTable<PickupKind, 4> kPickupKinds{{{"bottle_1", PickupKind::Bottle1},
                                                 {"bottle_2", PickupKind::Bottle2},
                                                 {"key", PickupKind::Key},
                                                 {"health", PickupKind::Health}}};
constexpr KindTable<CageKind, 2> kCageKinds{
    {{"door_check", CageKind::OnePrisoner}, {"door_check_2", CageKind::TwoPrisoners}}};

// Matches the whole text, case included, against the rows in order. Without a match the message is
// built from the same table, so a new row shows up in it by itself; for a cage it reads: one of
// "door_check", "door_check_2".
template <class Kind, std::size_t N>
Kind read_kind(const JsonField& f, const KindTable<Kind, N>& table) {
  const std::string name = f.as_string();
  for (const auto& [text, kind] : table)
    if (text == name) return kind;
  std::string expected = "one of";
  for (std::size_t i = 0; i < N; ++i)
    expected += std::string(i == 0 ? " " : ", ") + "\"" + std::string(table[i].first) + "\"";
  // No return follows because fail never comes back.
  f.fail(expected);
}

// The reverse lookup, giving "?" for a value without a row. The view points at a string literal,
// so it stays valid after the call.
template <class Kind, std::size_t N>
std::string_view kind_name(Kind kind, const KindTable<Kind, N>& table) {
  for (const auto& [text, k] : table)
    if (k == kind) return text;
  return "?";
}

// The negated test also refuses NaN, which v <= 0 would let through.
float above_zero(const JsonField& f) {
  const float v = f.as_float();
  if (!(v > 0)) f.fail("a number above 0");
  return v;
}

float not_negative(const JsonField& f) {
  const float v = f.as_float();
  if (!(v >= 0)) f.fail("a number of 0 or more");
  return v;
}

// Only a value that is present goes through the check; the fallback is returned as it is, so the
// caller must pass a valid one. The check receives the member itself, so a failure names the
// member's path and not the parent's.
float optional(const JsonField& parent, const std::string& key, float fallback,
               float (*check)(const JsonField&)) {
  return parent.has(key) ? check(parent[key]) : fallback;
}

PatrolContent read_patrol(const JsonField& p) {
  PatrolContent patrol;
  const auto points = p["waypoints"].as_array();
  if (points.empty()) p["waypoints"].fail("an array of at least one position");
  for (const JsonField& w : points) patrol.waypoints.push_back(w.as_vec3());
  // The highest waypoint index, which bounds number: three waypoints allow 0 to 2. The refusal of
  // an empty array above keeps it from being -1.
  const int last = static_cast<int>(patrol.waypoints.size()) - 1;
  patrol.number = p.has("number") ? p["number"].as_int(0, last) : 0;
  patrol.speed = optional(p, "speed", 1, not_negative);
  patrol.sequenced = p.get_bool("sequenced", false);
  patrol.stopping_distance =
      p.has("stopping_distance") ? p["stopping_distance"].as_int(0, 1000) : 0;
  patrol.stop = p.get_bool("stop", false);
  patrol.rotor_speed = p.get_float("rotor_speed", 0);
  return patrol;
}

EnemyContent read_enemy(const JsonField& e) {
  EnemyContent enemy;
  enemy.name = e["name"].as_string();
  // Scripts and scenes find an enemy by its object path, which cannot name these.
  if (enemy.name.empty() || enemy.name.find('/') != std::string::npos)
    e["name"].fail("a name that is not empty and holds no '/'");
  enemy.position = e["position"].as_vec3();
  enemy.score = e.has("score") ? e["score"].as_int(0, 1'000'000) : 100;
  // A start at zero health would count as a kill the moment the enemy is shown.
  enemy.max_health = optional(e, "max_health", 100, above_zero);
  // Falls back to the maximum just read, so max_health has to come first: a max_health of 250
  // without a health gives 250, not 100.
  enemy.health = optional(e, "health", enemy.max_health, above_zero);
  enemy.regeneration = optional(e, "regeneration", 0, not_negative);
  enemy.recovery_delay = optional(e, "recovery_delay", 0, not_negative);
  // Without the member the optional stays empty, which is distinct from a patrol made of defaults.
  if (e.has("patrol")) enemy.patrol = read_patrol(e["patrol"]);
  enemy.hit_zone = e.get_bool("hit_zone", false);
  enemy.remove_when_dead = e.get_bool("remove_when_dead", true);
  return enemy;
}

// Enemies of one group are addressed by name from their group, so names must differ.
std::vector<EnemyContent> read_group(const JsonField& list) {
  std::vector<EnemyContent> group;
  std::set<std::string> names;
  for (const JsonField& e : list.as_array()) {
    group.push_back(read_enemy(e));
    // insert reports false for a name already in the set. The set lives for one call, so a story's
    // group and a releaser's group may use the same name.
    if (!names.insert(group.back().name).second)
      e["name"].fail("a name that no other enemy of the same group has");
  }
  return group;
}

std::vector<JsonField> optional_list(const JsonField& m, const std::string& key) {
  return m.has(key) ? m[key].as_array() : std::vector<JsonField>{};
}

// The kill target caps the threshold, since a panel opens at an exact kill count: with a target of
// 10 the threshold may be 0 to 10. The enemies member is required but may be an empty array.
StoryContent read_story(const JsonField& s, int kill_target) {
  StoryContent story;
  story.text = s["text"].as_string();
  story.threshold = s["threshold"].as_int(0, kill_target);
  story.letter_pause = optional(s, "letter_pause", 0.1f, not_negative);
  story.enemies = read_group(s["enemies"]);
  return story;
}

ReleaserContent read_releaser(const JsonField& r) {
  ReleaserContent releaser;
  releaser.kind = read_kind(r["kind"], kReleaserKinds);
  releaser.position = r["position"].as_vec3();
  // The fallback is the struct's own default of 2 x 2 x 2.
  releaser.size = r.get_vec3("size", releaser.size);
  // The default passes this test, so a failure means that the file gave a size and r["size"]
  // exists to be named.
  if (!(releaser.size.x >= 0 && releaser.size.y >= 0 && releaser.size.z >= 0))
    r["size"].fail("a size [x, y, z] of numbers of 0 or more");
  // Required for this kind only; for the others the member is not read and the position keeps its
  // default.
  if (releaser.kind == ReleaserKind::TheifActive)
    releaser.thief_position = r["thief_position"].as_vec3();
  releaser.enemies = read_group(r["enemies"]);
  return releaser;
}

// Compares each pickup with those accepted before it, so the later of two equals is the one
// refused: health, health, key, key fails at the fourth element.
std::vector<PickupContent> read_pickups(const JsonField& m) {
  std::vector<PickupContent> pickups;
  for (const JsonField& p : optional_list(m, "pickups")) {
    const PickupKind kind = read_kind(p["kind"], kPickupKinds);
    // The key and the bottles are single objects of their level, named after their kind.
    const bool single = kind != PickupKind::Health;
    if (single && std::any_of(pickups.begin(), pickups.end(),
                              [kind](const PickupContent& o) { return o.kind == kind; }))
      p["kind"].fail("a kind that this mission has not used yet (\"" +
                     std::string(pickup_kind_name(kind)) + "\" is allowed once)");
    pickups.push_back({kind, p["position"].as_vec3()});
  }
  return pickups;
}

// Refuses a mission that can never be won: a target above what it can release, stories that
// can never open, or a kill-and-key goal without a key or a cage.
void check_reachable(const JsonField& m, const MissionContent& mission) {
  const int before_stories = mission.kills_before_stories();
  if (!mission.stories.empty()) {
    // The lowest threshold decides whether a story can open at all. With 3 enemies at start and 2
    // from a releaser, 5 kills are possible; thresholds of 8 and 6 fail, and the error names the
    // second story. The check for an empty list above is needed because min_element would return
    // end().
    const auto first = std::min_element(
        mission.stories.begin(), mission.stories.end(),
        [](const StoryContent& a, const StoryContent& b) { return a.threshold < b.threshold; });
    if (first->threshold > before_stories)
      m["stories"][static_cast<std::size_t>(first - mission.stories.begin())]["threshold"].fail(
          "at most " + std::to_string(before_stories) +
          ", the enemies shown at start or released by a wave releaser (no story could open)");
  }
  // Counted after the story check, so a mission with stories has at least one that opens. If 5
  // enemies come without a story and the stories add 4, a target of 9 passes and 10 is refused.
  const int reachable = mission.reachable_kills();
  if (mission.kill_target > reachable)
    m["kill_target"].fail("at most " + std::to_string(reachable) +
                          ", the enemies this mission can release (shown at start plus every "
                          "group a story or a wave releaser lets loose)");
  if (needs_key(mission.number) && !mission.has_special_goal())
    m.fail("a key (a pickup of kind \"key\") or a cage, which the goal of mission " +
           std::to_string(mission.number) + " needs");
}

// The number comes from the place in the array, not from a field of the file.
MissionContent read_mission(const JsonField& m, int number) {
  MissionContent mission;
  mission.number = number;
  // Read before the stories, whose thresholds are checked against it.
  mission.kill_target = m["kill_target"].as_int(1, 10'000);
  mission.briefing = m["briefing"].as_string();
  mission.start_position = m["start_position"].as_vec3();
  mission.start_yaw = m.get_float("start_yaw", 0);
  mission.enemies = read_group(m["enemies"]);
  for (const JsonField& s : optional_list(m, "stories"))
    mission.stories.push_back(read_story(s, mission.kill_target));
  for (const JsonField& r : optional_list(m, "releasers"))
    mission.releasers.push_back(read_releaser(r));
  mission.pickups = read_pickups(m);
  for (const JsonField& c : optional_list(m, "cages"))
    mission.cages.push_back({read_kind(c["kind"], kCageKinds), c["position"].as_vec3()});
  for (const JsonField& p : optional_list(m, "pick_spots"))
    mission.pick_spots.push_back({p["car_No"].as_int(0, 1000), p["position"].as_vec3()});
  check_reachable(m, mission);
  return mission;
}

}  // namespace

// Counts each releaser's group, whatever its kind.
int MissionContent::kills_before_stories() const {
  std::size_t n = enemies.size();
  for (const ReleaserContent& r : releasers) n += r.enemies.size();
  return static_cast<int>(n);
}

// The lambda copies n before any story group is added, so thresholds are compared with the kills
// possible without stories. With 5 such kills, thresholds 5 and 7 and groups of 3 and 4, the first
// story opens and the result is 12; if both thresholds were above 5 it would be 5.
int MissionContent::reachable_kills() const {
  int n = kills_before_stories();
  const bool any_story_opens = std::any_of(stories.begin(), stories.end(),
                                           [n](const StoryContent& s) { return s.threshold <= n; });
  if (any_story_opens)
    for (const StoryContent& s : stories) n += static_cast<int>(s.enemies.size());
  return n;
}

// A cage of either kind is enough; among pickups only the key counts, not bottles or health.
bool MissionContent::has_special_goal() const {
  return !cages.empty() || std::any_of(pickups.begin(), pickups.end(), [](const PickupContent& p) {
    return p.kind == PickupKind::Key;
  });
}

std::string_view releaser_kind_name(ReleaserKind kind) {
  return kind_name(kind, kReleaserKinds);
}
std::string_view pickup_kind_name(PickupKind kind) {
  return kind_name(kind, kPickupKinds);
}
std::string_view cage_kind_name(CageKind kind) {
  return kind_name(kind, kCageKinds);
}

MissionsContent load_missions(const std::filesystem::path& file) {
  const JsonField root = JsonField::parse_file(file);
  const JsonField list = root["missions"];
  const auto items = list.as_array();
  // The exact count keeps the rule that a mission's index is its number minus 1.
  if (items.size() != static_cast<std::size_t>(keys::kMissionCount))
    list.fail("an array of " + std::to_string(keys::kMissionCount) + " missions");
  MissionsContent out;
  // Starts at 1 and rises after each use, so items[0] becomes mission 1.
  int number = 1;
  for (const JsonField& m : items) out.missions.push_back(read_mission(m, number++));
  return out;
}

}  // namespace gb
