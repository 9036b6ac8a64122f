#include "mission/missionComplete.h"

#include "menus/level_manager.h"
#include "platform/engine.h"

namespace gb {

void missionComplete::LevelComplete() {
  LevelManager::LevelCompleted();
  engine().load_scene(std::size_t{0});
}

}  // namespace gb
