// "Loading_menu": 5 s with the medium banner, then the main menu.
#include "menus/loading_menu.h"
#include "scenes/build_list.h"
#include "scenes/loading_screen_parts.h"
#include "scenes/scene_kit.h"

namespace gb {

void build_loading_menu(Engine& engine, const GameContent&) {
  make_object(engine, "loading_menu", nullptr).add<loading_menu>();
  build_loading_art(engine);
}

}  // namespace gb
