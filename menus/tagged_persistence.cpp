/*
 * Removes a repeated object on waking, so that only a survivor reaches start and is kept.
 */
#include "menus/tagged_persistence.h"

#include "platform/engine.h"

namespace gb {

void TaggedPersistence::awake() {
  Object& self = object();
  // The count includes this object, so 1 means it is alone.
  if (engine().count_with_tag(self.tag()) > 1) engine().remove_now(self);
}

void TaggedPersistence::start() {
  engine().keep_across_loads(object());
}

}  // namespace gb
