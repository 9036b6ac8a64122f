/*
 * Closes the story panel and raises two shared flags that the story drivers read: one releases
 * their enemies, the other silences the typing ticks.
 */
#include "mission/story_can_enem_contr.h"

#include "core/shared_values.h"
#include "platform/wiring.h"

namespace gb {

const Wiring& story_can_enem_contr::wiring() const {
  using C = story_can_enem_contr;
  static constexpr OperationDecl kOperations[] = {
      operation<&C::story_continue>("story_continue"),
  };
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::story_canvas>("story_canvas"),
  };
  static constexpr Wiring kWiring{kOperations, kReferences};
  return kWiring;
}

// A flag still set from an earlier story would make a driver release its group at its next update.
void story_can_enem_contr::start() {
  shared().active_enemies = false;
  shared().continuehogya = false;
}

void story_can_enem_contr::story_continue() {
  if (Object* canvas = story_canvas.get()) canvas->set_active(false);
  shared().continuehogya = true;
  shared().active_enemies = true;
}

}  // namespace gb
