#include "mission/story_can_enem_contr.h"

#include "core/shared_values.h"

namespace gb {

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
