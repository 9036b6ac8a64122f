#pragma once
// One simulated playthrough: a fresh game on its own memory store, played by a behaviour
// profile over some minutes of game time spread over sessions. It changes the game only by
// scenario commands and reads it only through read-only views, so the commands it ran are its
// replay script.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/sim_grid.h"
#include "app/sim_profile.h"
#include "app/sim_row.h"

namespace gb {

struct SimPlaythroughSetup {
  const SimCell* cell = nullptr;
  const SimProfile* profile = nullptr;
  std::uint32_t seed = 0;  // of the player's choices; the game itself runs on seed 0
  double minutes = 30;     // of play, in game time
  bool keep_commands = false;
};

struct SimPlaythrough {
  SimRow row;
  std::vector<std::string> commands;    // when kept: the script lines, in order
  std::vector<std::string> end_checks;  // when kept: `expect` lines of the state reached
};

// A command that the game did not take: the simulator chose something it should not have.
class SimError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Plays one playthrough; the row's cell, player and profile are left to the caller.
SimPlaythrough run_playthrough(const SimPlaythroughSetup& setup);

// The seed of one player of a run, the same wherever and whenever it runs.
std::uint32_t player_seed(std::uint32_t run_seed, int cell, int player);

}  // namespace gb
