#pragma once
// The twenty missions: kill targets, briefings, start positions and enemies.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/math.h"

namespace gb {

struct EnemyContent {
  std::string name;
  Vec3 position;
  int score = 100;  // coins paid when it dies
  float health = 100;
  float max_health = 100;
  float regeneration = 0;    // health regained per second, as a lerp factor
  float recovery_delay = 0;  // seconds after a hit before regeneration
};

struct MissionContent {
  int number = 0;       // 1 to 20
  int kill_target = 1;  // `enemies` of its level setting
  std::string briefing;
  Vec3 start_position;
  float start_yaw = 0;  // degrees
  std::vector<EnemyContent> enemies;  // shown with the level object
};

struct MissionsContent {
  std::vector<MissionContent> missions;  // index = number - 1
};

MissionsContent load_missions(const std::filesystem::path& file);

}  // namespace gb
