/*
 * Turns a shot to its leader's rotation and pushes it along the leader's forward; with no leader
 * found, the shot stays untouched.
 */
#include "robot/shot_steering.h"

#include "platform/engine.h"
#include "platform/physics.h"

namespace gb {

void steer_shot(Object& shot, ObjectRef& followed, std::string_view tag) {
  if (!followed) followed = shot.engine().find_with_tag(tag);
  Object* leader = followed.get();
  if (leader == nullptr) return;
  shot.set_rotation(leader->rotation());
  if (auto* body = shot.get<Rigidbody>()) body->add_force(leader->forward() * kShotPush);
}

}  // namespace gb
