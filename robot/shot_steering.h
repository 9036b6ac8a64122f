#pragma once
// The steering shared by the shot movers: the shot takes the heading of the object it follows
// and is pushed along that object's facing, once a rendered frame.
#include <string_view>

#include "platform/object.h"

namespace gb {

// Push of a shot, as a continuous force per frame.
inline constexpr float kShotPush = 100.0f;

// Looks `followed` up by `tag` while it is missing, then steers and pushes `shot`'s rigid body.
void steer_shot(Object& shot, ObjectRef& followed, std::string_view tag);

}  // namespace gb
