/*
 * Sends the inherited timed hold on to the robot selection scene.
 */
#include "menus/BG_Load.h"

#include "core/keys.h"

namespace gb {

std::string_view BG_Load::target_scene() const {
  return scenes::kInappScene;
}

}  // namespace gb
