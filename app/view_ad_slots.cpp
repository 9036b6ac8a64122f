#include "app/view_ad_slots.h"

#include <array>
#include <utility>

#include "app/view_snapshot.h"

namespace gb {

namespace {

// The trace's first word, and the state it leaves a slot in.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kEvents{{
    {"request", "requested"},
    {"loaded", "loaded"},
    {"failed", "failed"},
    {"failed-open", "failed to open"},
    {"shown", "on screen"},
    {"hidden", "closed"},
    {"destroyed", "destroyed"},
    {"moved", "on screen"},
}};

}  // namespace

void ViewAdSlots::take(std::string_view line) {
  const std::size_t space = line.find(' ');
  if (space == std::string_view::npos) return;
  const std::string_view event = line.substr(0, space);
  std::string_view rest = line.substr(space + 1);
  for (const auto& [word, state] : kEvents) {
    if (word != event) continue;
    std::string detail;
    if (const std::size_t colon = rest.find(": "); colon != std::string_view::npos) {
      detail = rest.substr(colon + 2);
      rest = rest.substr(0, colon);
    }
    // "shown banner UNIT at top", "moved banner UNIT to top": the slot is the words before.
    for (std::string_view where : {" at ", " to "})
      if (rest.starts_with("banner "))
        if (const std::size_t at = rest.rfind(where); at != std::string_view::npos) {
          detail = rest.substr(at + 1);
          rest = rest.substr(0, at);
        }
    slots_[std::string(rest)] = {std::string(state), std::move(detail)};
    return;
  }
}

std::string ViewAdSlots::json() const {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [name, slot] : slots_)
    out[name] = {{"state", slot.state}, {"detail", slot.detail}};
  return json_text(out);
}

}  // namespace gb
