#pragma once
// The ad units and placements that scripts name by slot ("interstitial 2", "banner"), as the
// active id sets of the content give them.
#include <optional>
#include <string>
#include <string_view>

#include "content/game_content.h"

namespace gb {

// The unit id of a one-word slot (`banner`, `second-interstitial`, `second-rewarded`), of a
// kind and slot number (`interstitial` 2), or nullopt when `name` names no slot.
std::optional<std::string> slot_unit(const AdsContent& ads, std::string_view name, int slot = 0);

}  // namespace gb
