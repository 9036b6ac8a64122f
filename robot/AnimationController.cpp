#include "robot/AnimationController.h"

namespace gb {

bool AnimationController::invoke(std::string_view operation, std::string_view) {
  return dispatch(*this, operation,
                  {{"go", &AnimationController::go}, {"back", &AnimationController::back}});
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
