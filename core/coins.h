#pragma once
// Changes of the coin balance: a read followed by a write, saturating at the 32-bit limits.
#include <cstdint>

#include "platform/settings.h"

namespace gb {

// a + b without overflow: the result stops at the largest or smallest 32-bit value.
std::int32_t saturating_add(std::int32_t a, std::int64_t b);

// "Score" = "Score" + amount, read with default 0.
void add_coins(Settings& settings, std::int64_t amount);

}  // namespace gb
