#pragma once
// The four robots: their object names, prices and display animations.
#include <filesystem>
#include <string>
#include <vector>

namespace gb {

struct RobotContent {
  std::string name;       // "T1" ... "T4": the ownership key is "item" + name
  int price = 0;          // coins
  std::string animation;  // state played on the robot-selection preview
};

struct RobotsContent {
  std::vector<RobotContent> robots;  // carousel order = variant number
};

RobotsContent load_robots(const std::filesystem::path& file);

}  // namespace gb
