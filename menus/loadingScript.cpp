/*
 * Loads the mission scene as soon as it starts, without waiting.
 */
#include "menus/loadingScript.h"

#include "core/keys.h"
#include "platform/engine.h"

namespace gb {

void loadingScript::start() {
  engine().load_scene(scenes::kMainScene);
}

}  // namespace gb
