/*
 * Sends the inherited timed hold on to the main menu scene.
 */
#include "menus/loading_menu.h"

#include "core/keys.h"

namespace gb {

std::string_view loading_menu::target_scene() const {
  return scenes::kMainMenu;
}

}  // namespace gb
