/*
 * Walks the steps in order as a coroutine, which owns its list because the parameter is taken by
 * value.
 */
#include "menus/staged_reveal.h"

namespace gb {

Sequence reveal_in_turn(std::vector<RevealStep> steps) {
  for (const RevealStep& step : steps) {
    if (step.wait_seconds > 0.0) co_await wait_seconds(step.wait_seconds);
    if (step.element) step.element->set_active(true);
  }
}

}  // namespace gb
