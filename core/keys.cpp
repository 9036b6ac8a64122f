/*
 * Builds the numbered and named keys: level(7) gives "Level7", item("T1") gives "itemT1".
 */
#include "core/keys.h"

namespace gb::keys {

std::string level(int mission) {
  return "Level" + std::to_string(mission);
}

std::string item(std::string_view robot_name) {
  return "item" + std::string(robot_name);
}

}  // namespace gb::keys
