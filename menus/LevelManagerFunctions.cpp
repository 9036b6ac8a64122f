/*
 * Changes the stored mission progress, then reloads the mission list so that it is built again
 * from the new values.
 */
#include "menus/LevelManagerFunctions.h"

#include "core/coins.h"
#include "core/keys.h"
#include "platform/engine.h"
#include "platform/wiring.h"

namespace gb {

const Wiring& LevelManagerFunctions::wiring() const {
  using C = LevelManagerFunctions;
  static constexpr OperationDecl kOperations[] = {
      operation<&C::ResetLevel>("ResetLevel"),
      operation<&C::NextLevelOpen>("NextLevelOpen"),
  };
  static constexpr Wiring kWiring{kOperations, {}};
  return kWiring;
}

void LevelManagerFunctions::ResetLevel() {
  // Coins, robot ownership and the tutorial flag are kept in the same settings, so they go too.
  engine().settings().delete_all();
  engine().load_scene(scenes::kLevelManager);
}

void LevelManagerFunctions::NextLevelOpen() {
  Settings& settings = engine().settings();
  // From 3 this stores 4 and then flags mission 4; at the largest int the number stays put.
  settings.set_int(keys::kCurrentLevel,
                   saturating_add(settings.get_int(keys::kCurrentLevel, 0), 1));
  settings.set_int(keys::level(settings.get_int(keys::kCurrentLevel, 0)), 1);
  engine().load_scene(scenes::kLevelManager);
}

}  // namespace gb
