// Menu scenes that are still empty; each moves to a builder of its own when it is built.
#include "scenes/build_list.h"

namespace gb {

void build_main_menu(Engine&, const GameContent&) {}
void build_loading_char(Engine&, const GameContent&) {}
void build_inapp_scene(Engine&, const GameContent&) {}
void build_loading_lvl(Engine&, const GameContent&) {}
void build_level_manager(Engine&, const GameContent&) {}
void build_loading(Engine&, const GameContent&) {}
void build_loading_menu(Engine&, const GameContent&) {}

}  // namespace gb
