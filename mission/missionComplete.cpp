/*
 * Exposes an operation that marks the level as completed and then loads scene 0.
 */
#include "mission/missionComplete.h"

#include "menus/level_manager.h"
#include "platform/engine.h"
#include "platform/wiring.h"

namespace gb {

const Wiring& missionComplete::wiring() const {
  using C = missionComplete;
  static constexpr OperationDecl kOperations[] = {
      operation<&C::LevelComplete>("LevelComplete"),
  };
  static constexpr Wiring kWiring{kOperations, {}};
  return kWiring;
}

void missionComplete::LevelComplete() {
  // The completion is recorded before the scene change is asked for.
  LevelManager::LevelCompleted();
  engine().load_scene(std::size_t{0});
}

}  // namespace gb
