#pragma once
// The full-screen ad slots as scripts name them ("interstitial 2", "second-rewarded") and the
// state of each, read from what the simulated networks hold.
#include <string>
#include <string_view>
#include <vector>

#include "app/session.h"

namespace gb {

// A slot is on screen, else holds an ad the game can show, else waits for an answer, else
// its newest answer was a failure, else none: never asked, used, or let go of.
enum class SlotState { None, Loading, Loaded, Failed, OnScreen };

// "none", "loading", "loaded", "failed", "on-screen": as scripts write them.
std::string_view slot_state_name(SlotState state);

struct AdSlot {
  std::string_view kind;  // "interstitial", ..., "second-rewarded"
  int number = 0;         // 1 to 3; 0 for the second network's one-word slots
  // "interstitial 2", "second-rewarded".
  std::string name() const;
};

// Every full-screen slot, in the order scripts list them: the primary network's kinds, 1 to 3
// each, then the second network's placements.
const std::vector<AdSlot>& ad_slots();

// The state of `slot` in the running process; none for a slot the active id set has no unit for.
SlotState slot_state(GameProcess& process, const AdsContent& ads, const AdSlot& slot);

// Every slot's state, in the order of ad_slots(); all none before the process has started.
std::vector<SlotState> slot_states(Session& session);

}  // namespace gb
