#include "scenes/main_scene_parts.h"

namespace gb {

void build_robot_rig(Engine&, const GameContent&, MainSceneParts&) {}

}  // namespace gb
