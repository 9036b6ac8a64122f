#include "content/mission_content.h"

#include "content/json_reader.h"
#include "core/keys.h"

namespace gb {

namespace {

EnemyContent read_enemy(const JsonField& e) {
  EnemyContent enemy;
  enemy.name = e["name"].as_string();
  enemy.position = e["position"].as_vec3();
  enemy.score = e.has("score") ? e["score"].as_int(0, 1'000'000) : 100;
  enemy.max_health = e.get_float("max_health", 100);
  enemy.health = e.get_float("health", enemy.max_health);
  enemy.regeneration = e.get_float("regeneration", 0);
  enemy.recovery_delay = e.get_float("recovery_delay", 0);
  return enemy;
}

MissionContent read_mission(const JsonField& m, int number) {
  MissionContent mission;
  mission.number = number;
  mission.kill_target = m["kill_target"].as_int(1, 10'000);
  mission.briefing = m["briefing"].as_string();
  mission.start_position = m["start_position"].as_vec3();
  mission.start_yaw = m.get_float("start_yaw", 0);
  for (const JsonField& e : m["enemies"].as_array()) mission.enemies.push_back(read_enemy(e));
  return mission;
}

}  // namespace

MissionsContent load_missions(const std::filesystem::path& file) {
  const JsonField root = JsonField::parse_file(file);
  const JsonField list = root["missions"];
  const auto items = list.as_array();
  if (items.size() != static_cast<std::size_t>(keys::kMissionCount))
    list.fail("an array of " + std::to_string(keys::kMissionCount) + " missions");
  MissionsContent out;
  int number = 1;
  for (const JsonField& m : items) out.missions.push_back(read_mission(m, number++));
  return out;
}

}  // namespace gb
