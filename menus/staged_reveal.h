#pragma once
// Shows a panel's hidden elements one after another, each after its own wait in game time.
#include <vector>

#include "platform/object.h"

namespace gb {

struct RevealStep {
  double wait_seconds;  // after the previous element
  ObjectRef element;
};

// Runs once: shows the elements in order; the panel's elements are never hidden again here.
Sequence reveal_in_turn(std::vector<RevealStep> steps);

}  // namespace gb
