#include "core/coins.h"

#include <algorithm>
#include <limits>

#include "core/keys.h"

namespace gb {

std::int32_t saturating_add(std::int32_t a, std::int64_t b) {
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  // b is clamped first so that the sum itself cannot overflow 64 bits.
  const std::int64_t sum = static_cast<std::int64_t>(a) + std::clamp(b, 2 * lo, 2 * hi);
  return static_cast<std::int32_t>(std::clamp(sum, lo, hi));
}

void add_coins(Settings& settings, std::int64_t amount) {
  const std::int32_t balance = settings.get_int(keys::kScore, 0);
  settings.set_int(keys::kScore, saturating_add(balance, amount));
}

}  // namespace gb
