#pragma once
// Stored settings: a persistent map from text keys to 32-bit integers.
#include <cstdint>
#include <string_view>

namespace gb {

class Settings {
 public:
  virtual ~Settings() = default;
  // The stored value, or `fallback` when the key is absent.
  virtual std::int32_t get_int(std::string_view key, std::int32_t fallback) = 0;
  // Stores at once; the value survives the process being killed once this returns.
  virtual void set_int(std::string_view key, std::int32_t value) = 0;
  // Removes every key.
  virtual void delete_all() = 0;
};

}  // namespace gb
