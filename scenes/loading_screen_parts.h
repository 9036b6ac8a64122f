#pragma once
// What every loading screen shows while it waits: a background and a loading image.
#include "platform/engine.h"

namespace gb {

// Returns the screen's "Canvas".
Object& build_loading_art(Engine& engine);

}  // namespace gb
