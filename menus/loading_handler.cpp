/*
 * Decides by a stored flag whether the tutorial window shows before the mission. Both ways end in
 * loading the same scene: pass does it after 0.1 s, SkipButton at once.
 */
#include "menus/loading_handler.h"

#include "core/keys.h"
#include "platform/engine.h"
#include "platform/wiring.h"

namespace gb {

const Wiring& loading_handler::wiring() const {
  using C = loading_handler;
  static constexpr OperationDecl kOperations[] = {
      operation<&C::SkipButton>("SkipButton"),
  };
  static constexpr ReferenceDecl kReferences[] = {
      reference<&C::TutorialWindow>("TutorialWindow"),
  };
  static constexpr Wiring kWiring{kOperations, kReferences};
  return kWiring;
}

void loading_handler::start() {
  if (engine().settings().get_int(keys::kTutorial, 0) != 0) {
    start_sequence(pass());
    return;
  }
  // No timer runs on this path, so the scene stays until SkipButton is called.
  if (TutorialWindow) TutorialWindow->set_active(true);
}

void loading_handler::SkipButton() {
  // Set before leaving, so that the next start takes the short path.
  engine().settings().set_int(keys::kTutorial, 1);
  engine().load_scene(scenes::kMainScene);
}

Sequence loading_handler::pass() {
  co_await wait_seconds(kPassSeconds);
  engine().load_scene(scenes::kMainScene);
}

}  // namespace gb
