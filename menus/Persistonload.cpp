/*
 * Marks its object at start to survive every later scene load.
 */
#include "menus/Persistonload.h"

#include "platform/engine.h"

namespace gb {

void Persistonload::start() {
  engine().keep_across_loads(object());
}

}  // namespace gb
