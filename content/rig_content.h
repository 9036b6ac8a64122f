#pragma once
// Tuning of the robot rig in the mission scene: where each robot's markers and bike muzzles
// sit, where power 2 moves its marker before firing, and the hero animator's blend time.
#include <array>
#include <filesystem>
#include <vector>

#include "platform/math.h"

namespace gb {

struct RobotRigContent {
  Vec3 power_marker;            // "particle_Obj_1", local to the hero
  Vec3 vehicle_marker;          // "particle_Obj_2", local to the hero: the bike appears here
  std::array<Vec3, 2> muzzles;  // the bike's two muzzles, local to the bike
};

struct RigContent {
  std::vector<RobotRigContent> robots;  // one per robot variant, in variant order
  Vec3 projectile_position;             // power 2's marker offset, local to the hero
  float hero_blend_seconds = 0.25f;     // the hero animator's transition time
};

RigContent load_rig(const std::filesystem::path& file);

}  // namespace gb
