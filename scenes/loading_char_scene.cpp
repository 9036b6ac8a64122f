// "Loading_Char": 5 s with the medium banner, then robot selection.
#include "menus/BG_Load.h"
#include "scenes/build_list.h"
#include "scenes/loading_screen_parts.h"
#include "scenes/scene_kit.h"

namespace gb {

void build_loading_char(Engine& engine, const GameContent&) {
  make_object(engine, "BG_Load", nullptr).add<BG_Load>();
  build_loading_art(engine);
}

}  // namespace gb
