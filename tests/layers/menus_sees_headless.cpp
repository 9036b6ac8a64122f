// Built with the menus library's include rule: the headless stand-ins are for app/ and tests only.
#include "platform/headless/memory_store.h"

int layer_probe_store() {
  return gb::MemoryStore{}.get_int("Score", 0);
}
