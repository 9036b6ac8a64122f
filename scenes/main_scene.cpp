#include "scenes/build_list.h"

namespace gb {

void build_main_scene(Engine&, const GameContent&) {}

}  // namespace gb
