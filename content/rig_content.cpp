/*
 * Reads the rig file into a RigContent, refusing values outside fixed limits. load_rig checks the
 * number of robots, lets robot_rig read each one in file order, then reads the values shared by
 * all robots.
 */
#include "content/rig_content.h"

#include <cmath>
#include <string>

#include "content/json_reader.h"
#include "core/keys.h"

namespace gb {

namespace {
// Offsets stay within the scene; a value far outside it is a typing slip.
constexpr float kLargestOffset = 100.0f;

// The limits are inclusive and hold for each coordinate by itself: [0, 120, 0] is refused. The
// negated comparison refuses NaN as well.
Vec3 offset(const JsonField& field) {
  const Vec3 v = field.as_vec3();
  for (float c : {v.x, v.y, v.z})
    if (!(std::fabs(c) <= kLargestOffset))
      field.fail("an offset [x, y, z] with every coordinate within ±100 metres");
  return v;
}

RobotRigContent robot_rig(const JsonField& r) {
  RobotRigContent robot;
  robot.power_marker = offset(r["power_marker"]);
  robot.vehicle_marker = offset(r["vehicle_marker"]);
  const JsonField muzzles = r["muzzles"];
  const auto list = muzzles.as_array();
  // Must come before list[0] and list[1] are used, which vector does not check.
  if (list.size() != 2) muzzles.fail("an array of 2 muzzle offsets");
  robot.muzzles = {offset(list[0]), offset(list[1])};
  return robot;
}
}  // namespace

RigContent load_rig(const std::filesystem::path& file) {
  const JsonField root = JsonField::parse_file(file);
  RigContent rig;
  const JsonField robots = root["robots"];
  const auto items = robots.as_array();
  if (items.size() != static_cast<std::size_t>(keys::kRobotCount))
    robots.fail("an array of " + std::to_string(keys::kRobotCount) + " robots");
  for (const JsonField& r : items) rig.robots.push_back(robot_rig(r));
  rig.projectile_position = offset(root["projectile_position"]);
  const JsonField blend = root["hero_blend_seconds"];
  rig.hero_blend_seconds = blend.as_float();
  // Both ends are allowed. The member is required, so the struct's 0.25 is no fallback here.
  if (!(rig.hero_blend_seconds >= 0.0f && rig.hero_blend_seconds <= 2.0f))
    blend.fail("a blend time from 0 to 2 seconds");
  return rig;
}

}  // namespace gb
