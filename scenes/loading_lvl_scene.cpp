// "Loading_Lvl": 5 s with the medium banner, then the mission list.
#include "menus/loading_Lvl.h"
#include "scenes/build_list.h"
#include "scenes/loading_screen_parts.h"
#include "scenes/scene_kit.h"

namespace gb {

void build_loading_lvl(Engine& engine, const GameContent&) {
  make_object(engine, "loading_Lvl", nullptr).add<loading_Lvl>();
  build_loading_art(engine);
}

}  // namespace gb
