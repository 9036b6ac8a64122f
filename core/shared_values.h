#pragma once
// The in-memory values that the components of a mission share: process-wide, never stored,
// zero or false when a process starts.
#include "platform/engine.h"

namespace gb {

struct SharedValues {
  int kill = 0;                 // enemies killed toward the current mission's target
  int enemy_kill = 0;           // 100 per enemy killed since the process started
  int enemyscore = 0;           // kill x 100, recomputed at every kill
  int enemies_count = 0;        // kill target of the mission now running
  bool key = false;             // the mission's special goal has been reached
  bool active_enemies = false;  // a story has been continued: release the enemy groups
  bool continuehogya = false;   // a story has been continued: typing is silent from now on
  bool bike_active = false;     // the robot is in (or entering) vehicle form
  bool increasehealth = false;  // a health pack was taken; the hero adds 15 next frame
};

// The values of the running process.
inline SharedValues& shared() {
  return engine().statics<SharedValues>();
}

}  // namespace gb
