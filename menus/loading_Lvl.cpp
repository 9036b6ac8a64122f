/*
 * Sends the inherited timed hold on to the mission selection scene.
 */
#include "menus/loading_Lvl.h"

#include "core/keys.h"

namespace gb {

std::string_view loading_Lvl::target_scene() const {
  return scenes::kLevelManager;
}

}  // namespace gb
