// The missions file: every new field is checked, and missions that cannot be won are refused
// with the file, the field's path and what was expected.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "content/json_reader.h"
#include "content/mission_content.h"

namespace gb {
namespace {

using nlohmann::json;

// Holds only a name and a position, which is enough for the loader, so the other fields of a
// loaded enemy show their defaults. The outer braces become a JSON object because each element is
// a pair that starts with a string, while {0, 0, 0} becomes an array.
json enemy(const std::string& name) {
  return {{"name", name}, {"position", {0, 0, 0}}};
}

// Twenty valid missions; the key missions carry a key.
json valid_missions() {
  json missions = json::array();
  // n counts missions from 1, but the tests index the array from 0, so mission 9 is missions[8].
  for (int n = 1; n <= 20; ++n) {
    // The target equals the two enemies shown at start, so each mission can just be won. The cases
    // below that add enemies or raise the target start from these two numbers.
    json m = {{"kill_target", 2},
              {"briefing", "b"},
              {"start_position", {0, 0, 0}},
              {"enemies", {enemy("enemy[0]"), enemy("enemy[1]")}}};
    // These are the missions whose goal check also needs the key, as the table in
    // mission_controller_test.cpp shows. Without a key or a cage the loader would refuse mission
    // 9, for example.
    if (n == 2 || n == 3 || n == 9 || n == 10 || n == 15 || n == 16)
      m["pickups"] = {{{"kind", "key"}, {"position", {1, 0, 1}}}};
    missions.push_back(m);
  }
  return {{"missions", missions}};
}

// Sends the content through load_missions by way of a temporary file and returns the text of the
// ContentError, or "no error" if the file loads. Another type of exception is not caught here, so
// it fails the test instead of passing for a refusal.
std::string error_of(const json& content) {
  // The process id keeps test processes running side by side from writing to the same file. The
  // ending matters too: the bad-field test looks for ".json: " in the message.
  const auto file = std::filesystem::temp_directory_path() /
                    ("gearbots-missions-" + std::to_string(::getpid()) + ".json");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before load_missions opens it. Each call overwrites the content of the one before.
  std::ofstream(file) << content.dump();
  try {
    load_missions(file);
  } catch (const ContentError& e) {
    return e.what();
  }
  return "no error";
}

// Gives mission 1 one of each optional part with some fields left out, then checks both the values
// read and the defaults filled in for the rest.
TEST(MissionContent, ValidFileLoadsWithItsDefaults) {
  json c = valid_missions();
  json& m = c["missions"][0];
  m["enemies"][0]["patrol"] = {{"waypoints", {{1, 0, 1}, {2, 0, 2}}}};
  // The name enemy[0] is already used by the mission's own list. That is allowed because names
  // have to differ only within one group, and a story's enemies form their own group.
  m["stories"] = {{{"threshold", 1}, {"text", "t"}, {"enemies", {enemy("enemy[0]")}}}};
  m["releasers"] = {{{"kind", "theif_active"},
                     {"position", {3, 0, 3}},
                     {"thief_position", {4, 0, 4}},
                     {"enemies", {enemy("enemy[0]")}}}};
  m["cages"] = {{{"kind", "door_check_2"}, {"position", {5, 0, 5}}}};
  m["pick_spots"] = {{{"car_No", 4}, {"position", {6, 0, 6}}}};
  const auto file = std::filesystem::temp_directory_path() / "gearbots-missions-valid.json";
  std::ofstream(file) << c.dump();
  const MissionContent mission = load_missions(file).missions[0];
  ASSERT_TRUE(mission.enemies[0].patrol.has_value());
  EXPECT_EQ(mission.enemies[0].patrol->waypoints.size(), 2u);
  EXPECT_FALSE(mission.enemies[0].patrol->sequenced);
  EXPECT_EQ(mission.enemies[0].patrol->stopping_distance, 0);
  EXPECT_TRUE(mission.enemies[0].remove_when_dead);
  EXPECT_FALSE(mission.enemies[0].hit_zone);
  EXPECT_FLOAT_EQ(mission.stories[0].letter_pause, 0.1f);
  EXPECT_EQ(mission.releasers[0].kind, ReleaserKind::TheifActive);
  EXPECT_EQ(mission.cages[0].kind, CageKind::TwoPrisoners);
  EXPECT_EQ(mission.pick_spots[0].car_No, 4);
  // Two enemies at start and one from the releaser make 3 kills possible before a story opens. The
  // story's single enemy raises the reachable total to 4.
  EXPECT_EQ(mission.kills_before_stories(), 3);
  EXPECT_EQ(mission.reachable_kills(), 4);
}

// Each case changes a valid set of missions through its mutate function, which receives the
// missions array, and lists the part of the message that must follow. Paths in the messages count
// from 0.
TEST(MissionContent, BadFieldsNameFileFieldAndExpectation) {
  struct Case {
    const char* what;
    void (*mutate)(json& missions);
    std::string expected;
  };
  const Case cases[] = {
      {"unknown releaser kind",
       [](json& ms) {
         ms[0]["releasers"] = {
             {{"kind", "wave"}, {"position", {0, 0, 0}}, {"enemies", json::array()}}};
       },
       "missions[0].releasers[0].kind: expected one of \"map_get\", \"police_active\", "
       "\"theif_active\""},
      {"thief without its position",
       [](json& ms) {
         ms[0]["releasers"] = {
             {{"kind", "theif_active"}, {"position", {0, 0, 0}}, {"enemies", json::array()}}};
       },
       "missions[0].releasers[0].thief_position: expected a value, but the field is missing"},
      {"unknown pickup kind",
       [](json& ms) {
         ms[4]["pickups"] = {{{"kind", "coin"}, {"position", {0, 0, 0}}}};
       },
       "missions[4].pickups[0].kind: expected one of \"bottle_1\", \"bottle_2\", \"key\", "
       "\"health\""},
      {"two keys",
       [](json& ms) {
         // Index 1 is mission 2, which already has its key at pickups[0], so the added key is the
         // one reported, at pickups[1].
         ms[1]["pickups"].push_back({{"kind", "key"}, {"position", {0, 0, 0}}});
       },
       "missions[1].pickups[1].kind: expected a kind that this mission has not used yet"},
      {"unknown cage kind",
       [](json& ms) {
         ms[0]["cages"] = {{{"kind", "door_check_3"}, {"position", {0, 0, 0}}}};
       },
       "missions[0].cages[0].kind: expected one of \"door_check\", \"door_check_2\""},
      {"empty route",
       [](json& ms) {
         ms[0]["enemies"][1]["patrol"] = {{"waypoints", json::array()}};
       },
       "missions[0].enemies[1].patrol.waypoints: expected an array of at least one position"},
      {"first waypoint outside the route",
       [](json& ms) {
         // With one waypoint the sole valid index is 0, so the range in the message is 0 to 0 and
         // a number of 1 falls outside it.
         ms[0]["enemies"][0]["patrol"] = {{"waypoints", {{0, 0, 0}}}, {"number", 1}};
       },
       "missions[0].enemies[0].patrol.number: expected an integer from 0 to 0"},
      {"negative speed",
       [](json& ms) {
         // A speed of 0 is still accepted, unlike the health in the next case, which has to be
         // above 0.
         ms[0]["enemies"][0]["patrol"] = {{"waypoints", {{0, 0, 0}}}, {"speed", -1}};
       },
       "missions[0].enemies[0].patrol.speed: expected a number of 0 or more"},
      {"enemy starting dead", [](json& ms) { ms[0]["enemies"][0]["health"] = 0; },
       "missions[0].enemies[0].health: expected a number above 0"},
      {"two enemies of one name", [](json& ms) { ms[0]["enemies"][1]["name"] = "enemy[0]"; },
       "missions[0].enemies[1].name: expected a name that no other enemy of the same group has"},
      {"empty enemy name", [](json& ms) { ms[0]["enemies"][1]["name"] = ""; },
       "missions[0].enemies[1].name: expected a name that is not empty and holds no '/'"},
      {"enemy name with a slash", [](json& ms) { ms[0]["enemies"][1]["name"] = "a/b"; },
       "missions[0].enemies[1].name: expected a name that is not empty and holds no '/'"},
      {"negative releaser size",
       [](json& ms) {
         // One negative side is enough for a refusal, and the message names the whole size field,
         // not the side.
         ms[0]["releasers"] = {{{"kind", "map_get"},
                                {"position", {0, 0, 0}},
                                {"size", {2, -1, 2}},
                                {"enemies", json::array()}}};
       },
       "missions[0].releasers[0].size: expected a size [x, y, z] of numbers of 0 or more"},
      {"story above the target",
       [](json& ms) {
         // The upper end of the range is the mission's kill_target, still 2 here, so a threshold
         // of 3 could not be reached before the goal.
         ms[0]["stories"] = {{{"threshold", 3}, {"text", "t"}, {"enemies", json::array()}}};
       },
       "missions[0].stories[0].threshold: expected an integer from 0 to 2"},
      {"story that can never open",
       [](json& ms) {
         // The target has to rise to 4 so that the threshold of 3 passes the range check. All 4
         // kills exist on paper, but two of them belong to the story itself, and only 2 enemies
         // can die before it opens.
         ms[0]["kill_target"] = 4;
         ms[0]["stories"] = {
             {{"threshold", 3}, {"text", "t"}, {"enemies", {enemy("a"), enemy("b")}}}};
       },
       "missions[0].stories[0].threshold: expected at most 2, the enemies shown at start or "
       "released by a wave releaser"},
      {"target above what the mission releases",
       [](json& ms) {
         // Two enemies at start, one from the releaser and one from the story make 4, one short of
         // the target of 5. The story's threshold of 2 is within reach, so the target is the only
         // fault.
         ms[6]["kill_target"] = 5;
         ms[6]["releasers"] = {
             {{"kind", "map_get"}, {"position", {0, 0, 0}}, {"enemies", {enemy("a")}}}};
         ms[6]["stories"] = {{{"threshold", 2}, {"text", "t"}, {"enemies", {enemy("a")}}}};
       },
       "missions[6].kill_target: expected at most 4, the enemies this mission can release"},
      {"key mission without key or cage", [](json& ms) { ms[8].erase("pickups"); },
       "missions[8]: expected a key (a pickup of kind \"key\") or a cage, which the goal of "
       "mission 9 needs"},
  };
  for (const Case& c : cases) {
    // A new copy for each case keeps the change made by one case out of the next.
    json content = valid_missions();
    c.mutate(content["missions"]);
    const std::string error = error_of(content);
    // Searches for parts of the message because the path of the temporary file differs between
    // runs. The first check shows that the file is named, the second that the field and the
    // expectation are.
    EXPECT_NE(error.find(".json: "), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
}

TEST(MissionContent, ACageServesAKeyMission) {
  json content = valid_missions();
  // Index 14 is mission 15, one of the key missions. Its key goes and a cage takes its place,
  // which must satisfy the loader just as well.
  content["missions"][14].erase("pickups");
  content["missions"][14]["cages"] = {{{"kind", "door_check"}, {"position", {0, 0, 0}}}};
  EXPECT_EQ(error_of(content), "no error");
}

// The shipped missions use every kind of trigger, pickup, cage and story somewhere, so that the
// per-mission scenarios exercise each of them with the content as shipped.
TEST(MissionContent, ShippedMissionsUseEveryKind) {
  const MissionsContent shipped = load_missions(content_dir() / "missions.json");
  std::set<std::string> used;
  for (const MissionContent& m : shipped.missions) {
    if (!m.stories.empty()) used.insert("story");
    if (m.stories.size() > 1) used.insert("second story");
    // These names must match the spellings in the list at the end of the test, since both sides
    // are compared as plain strings.
    for (const auto& r : m.releasers) used.insert(std::string(releaser_kind_name(r.kind)));
    for (const auto& p : m.pickups) used.insert(std::string(pickup_kind_name(p.kind)));
    for (const auto& c : m.cages) used.insert(std::string(cage_kind_name(c.kind)));
    if (!m.pick_spots.empty()) used.insert("pick spot");
    // Looks only at the mission's own list, so a hit zone or a route on an enemy of a releaser or
    // a story does not count here.
    for (const auto& e : m.enemies) {
      if (e.hit_zone) used.insert("hit zone");
      if (e.patrol && e.patrol->sequenced) used.insert("sequenced route");
      if (e.patrol && !e.patrol->sequenced) used.insert("random route");
    }
  }
  // EXPECT_TRUE lets the loop go on after a failure, so one run names every kind that the shipped
  // missions lack.
  for (const char* kind : {"story", "second story", "map_get", "police_active", "theif_active",
                           "bottle_1", "bottle_2", "key", "health", "door_check", "door_check_2",
                           "pick spot", "hit zone", "sequenced route", "random route"})
    EXPECT_TRUE(used.count(kind)) << kind;
}

}  // namespace
}  // namespace gb
