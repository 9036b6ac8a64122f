#pragma once
// Calls across the game's folders: a named message to the object found by its tag at the moment
// of the call, so that the caller needs neither the callee's header nor its library.
#include <string_view>

#include "platform/engine.h"

namespace gb {

// Runs `operation` on the components of the object tagged `tag` that declare it; nothing
// happens when no object has the tag.
inline void send_to_tagged(std::string_view tag, std::string_view operation) {
  if (Object* o = engine().find_with_tag(tag)) o->send_message(operation);
}

}  // namespace gb
