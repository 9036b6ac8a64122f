#include "menus/LevelManagerFunctions.h"

#include "core/coins.h"
#include "core/keys.h"
#include "platform/engine.h"

namespace gb {

void LevelManagerFunctions::ResetLevel() {
  engine().settings().delete_all();
  engine().load_scene(scenes::kLevelManager);
}

void LevelManagerFunctions::NextLevelOpen() {
  Settings& settings = engine().settings();
  settings.set_int(keys::kCurrentLevel,
                   saturating_add(settings.get_int(keys::kCurrentLevel, 0), 1));
  settings.set_int(keys::level(settings.get_int(keys::kCurrentLevel, 0)), 1);
  engine().load_scene(scenes::kLevelManager);
}

}  // namespace gb
