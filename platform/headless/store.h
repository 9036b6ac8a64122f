#pragma once
// What the headless process needs of a settings store beyond the game's three operations:
// looking at and removing single keys, for scenarios and tools.
#include <optional>
#include <string>
#include <string_view>

#include "platform/settings.h"

namespace gb {

class Store : public Settings {
 public:
  virtual std::optional<std::int32_t> find(std::string_view key) = 0;
  virtual void remove(std::string_view key) = 0;
};

}  // namespace gb
