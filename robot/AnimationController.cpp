/*
 * Finds the animator on its own object at start and lets two declared operations set its triggers;
 * without an animator they do nothing.
 */
#include "robot/AnimationController.h"
#include "platform/wiring.h"

namespace gb {

const Wiring& AnimationController::wiring() const {
  using C = AnimationController;
  // Static, as the returned wiring holds only a span over it.
  static constexpr OperationDecl kOperations[] = {
      operation<&C::go>("go"),
      operation<&C::back>("back"),
  };
  static constexpr Wiring kWiring{kOperations, {}};
  return kWiring;
}

void AnimationController::start() {
  animator = object().get<Animator>();
}

void AnimationController::go() {
  if (Animator* a = animator.get()) a->set_trigger("go");
}

void AnimationController::back() {
  if (Animator* a = animator.get()) a->set_trigger("back");
}

}  // namespace gb
