#include "mission/enemy_ai.h"
#include "mission/level_setting.h"
#include "platform/physics.h"
#include "scenes/main_scene_parts.h"
#include "scenes/scene_kit.h"

namespace gb {

namespace {
void build_enemy(Engine& engine, const EnemyContent& e, Object& parent) {
  Object& o = make_object(engine, e.name, &parent);
  o.set_position(e.position);
  auto& enemy = o.add<EnemyAI>();
  enemy.score = e.score;
  enemy.max_health = e.max_health;
  enemy.current_health = e.health;
  enemy.health_recovery = e.regeneration;
  enemy.health_recovery_delay = e.recovery_delay;
  o.add<CapsuleCollider>();
}
}  // namespace

void build_level(Engine& engine, const MissionContent& mission, const MainSceneParts&,
                 Object& level_object) {
  auto& setting = level_object.add<level_setting>();
  setting.enemies = mission.kill_target;
  Object& start = make_object(engine, "Position", &level_object);
  start.set_position(mission.start_position);
  start.set_rotation(Quat::angle_axis(mission.start_yaw, kUp));
  setting.Position = &start;
  for (const EnemyContent& e : mission.enemies) build_enemy(engine, e, level_object);
}

}  // namespace gb
