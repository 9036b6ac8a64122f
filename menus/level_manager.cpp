#include "menus/level_manager.h"

#include "core/keys.h"
#include "platform/engine.h"

namespace gb {

void LevelManager::LevelCompleted() {
  Settings& settings = Engine::current().settings();
  const int mission = settings.get_int(keys::kCurrentLevel, 0);
  settings.set_int(keys::level(mission), 1);
}

}  // namespace gb
