/*
 * Lets the first copy to wake claim a shared reference and persist; later copies find it taken and
 * are removed.
 */
#include "menus/singleton.h"

#include "platform/engine.h"

namespace gb {

singleton* singleton::Instance() {
  return gb::engine().statics<Statics>().instance.get();
}

void singleton::awake() {
  Ref<singleton>& instance = engine().statics<Statics>().instance;
  if (instance) {
    // Returning right after the removal keeps the copy from replacing the kept instance.
    engine().remove_now(object());
    return;
  }
  instance = this;
  engine().keep_across_loads(object());
}

}  // namespace gb
