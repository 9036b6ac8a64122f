/*
 * Writes the session's slot states as a JSON object keyed by slot name; slot_states() and
 * ad_slots() are paired by index, so their orders must match.
 */
#include "app/view_ad_slots.h"

#include <nlohmann/json.hpp>

#include "app/ad_slots.h"

namespace gb {

std::string view_ad_slots(Session& session) {
  const std::vector<SlotState> states = slot_states(session);
  nlohmann::json out = nlohmann::json::object();
  for (std::size_t i = 0; i < states.size(); ++i)
    out[ad_slots()[i].name()] = {{"state", slot_state_name(states[i])}};
  return out.dump();
}

}  // namespace gb
