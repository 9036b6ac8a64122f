/*
 * Reads the robots in file order, which becomes the carousel order and variant number, and stops
 * at the first invalid or repeated entry.
 */
#include "content/robot_content.h"

#include "content/json_reader.h"
#include "core/keys.h"

namespace gb {

RobotsContent load_robots(const std::filesystem::path& file) {
  const JsonField root = JsonField::parse_file(file);
  RobotsContent out;
  const JsonField list = root["robots"];
  const auto items = list.as_array();
  // Checked against the same constant as the rig file, so both lists have one entry per variant.
  if (items.size() != static_cast<std::size_t>(keys::kRobotCount))
    list.fail("an array of " + std::to_string(keys::kRobotCount) + " robots");
  for (const JsonField& r : items) {
    RobotContent robot;
    robot.name = r["name"].as_string();
    // The selection screen tells robots apart by name.
    for (const RobotContent& earlier : out.robots)
      if (earlier.name == robot.name) r["name"].fail("a name that no other robot has");
    // The upper limit still fits a 32-bit integer.
    robot.price = r["price"].as_int(0, 1'000'000'000);
    robot.animation = r["animation"].as_string();
    out.robots.push_back(std::move(robot));
  }
  return out;
}

}  // namespace gb
