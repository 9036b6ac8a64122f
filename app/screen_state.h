#pragma once
// The short state that `gearbots play` prints after each command.
#include <ostream>

#include "app/session.h"

namespace gb {

// Whether an object counts as a screen or panel: an active object directly under a root whose
// name contains "canvas", or one whose own name ends in "canvas", "panel" or "pannel" (any case).
bool is_screen_or_panel(const Object& object);

// Lines "scene NAME", "shown PATH, PATH..." with the screens and panels shown, one
// "text PATH "TEXT"" per text display shown, the banners and any full-screen ad on screen
// ("banner small shown top", "ad interstitial UNIT"), and "quit" once the application has ended.
void print_screen_state(Session& session, std::ostream& out);

}  // namespace gb
