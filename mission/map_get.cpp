#include "mission/map_get.h"

#include "core/keys.h"
#include "platform/engine.h"

namespace gb {

void map_get::on_trigger_enter(Object& other) {
  if (!other.compare_tag(tags::kPlayer)) return;
  if (Object* group = New_Enemies.get()) group->set_active(true);
  engine().remove(object());
}

}  // namespace gb
