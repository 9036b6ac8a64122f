/*
 * Decides how each ad unit is answered: a unit with its own entry uses that, any other falls back
 * to `all`.
 */
#include "platform/headless/simulated_network.h"

namespace gb {

const UnitAnswer& SimulatedNetwork::answer_for(std::string_view unit) const {
  const auto found = units.find(unit);
  return found == units.end() ? all : found->second;
}

UnitAnswer& SimulatedNetwork::edit(std::string_view unit) {
  const auto found = units.find(unit);
  if (found != units.end()) return found->second;
  // A new entry starts as a copy of `all`: with `all` at 2 seconds, setting only x's answer leaves
  // x's latency at 2.
  return units.emplace(std::string(unit), all).first->second;
}

void SimulatedNetwork::set_answer(std::string_view unit, FillAnswer answer,
                                  std::string error_text) {
  if (unit == "all") {
    // Existing entries would otherwise hide the new answer; their latencies stay.
    for (auto& [id, a] : units) {
      a.answer = answer;
      a.error_text = error_text;
    }
    all.answer = answer;
    all.error_text = std::move(error_text);
    return;
  }
  UnitAnswer& a = edit(unit);
  a.answer = answer;
  a.error_text = std::move(error_text);
}

void SimulatedNetwork::set_latency(std::string_view unit, double seconds) {
  if (unit == "all") {
    all.latency = seconds;
    for (auto& [id, a] : units) a.latency = seconds;
    return;
  }
  edit(unit).latency = seconds;
}

}  // namespace gb
