/*
 * Picks by mission number, counted from 1; unlisted numbers give false.
 */
#include "core/mission_goals.h"

namespace gb {

bool needs_key(int mission) {
  switch (mission) {
    case 2:
    case 3:
    case 9:
    case 10:
    case 15:
    case 16:
      return true;
    default:
      return false;
  }
}

}  // namespace gb
