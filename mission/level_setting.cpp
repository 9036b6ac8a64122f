/*
 * Moves the player to the start point and publishes the kill target when the level object starts.
 */
#include "mission/level_setting.h"

#include "core/keys.h"
#include "core/shared_values.h"
#include "platform/engine.h"
#include "platform/wiring.h"

namespace gb {

const Wiring& level_setting::wiring() const {
  using C = level_setting;
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::Position>("Position"),
  };
  static constexpr Wiring kWiring{{}, kReferences};
  return kWiring;
}

void level_setting::start() {
  Player = engine().find_with_tag(tags::kPlayer);
  // With no player or no start point the placement is skipped, but the target is still published.
  if (Object* hero = Player.get(); hero != nullptr && Position) {
    hero->set_position(Position->position());
    hero->set_rotation(Position->rotation());
  }
  shared().enemies_count = enemies;
}

}  // namespace gb
