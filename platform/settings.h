#pragma once
// Stored settings: a persistent map from text keys to 32-bit integers.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace gb {

// A key bound once to its place in one store: a read through it is an index, not a search by
// text. Good for the life of the store that bound it; another store reads it as absent.
struct SettingKey {
  std::uint32_t slot = 0;
};

class Settings {
 public:
  virtual ~Settings() = default;
  // The stored value, or `fallback` when the key is absent.
  virtual std::int32_t get_int(std::string_view key, std::int32_t fallback) = 0;
  // Stores at once; the value survives the process being killed once this returns.
  virtual void set_int(std::string_view key, std::int32_t value) = 0;
  // Removes every key.
  virtual void delete_all() = 0;

  // For a key read every frame. Binding the same key again gives the same handle, so the
  // table grows with the keys, not with the calls.
  SettingKey bind(std::string_view key);
  // The same as reading by the key's text.
  virtual std::int32_t get_int(SettingKey key, std::int32_t fallback) {
    return key.slot < bound_names_.size() ? get_int(bound_names_[key.slot], fallback) : fallback;
  }

 protected:
  // A store makes room for a newly bound key here; `key.slot` counts up from 0.
  virtual void on_bound(SettingKey key, std::string_view name) {
    (void)key;
    (void)name;
  }

 private:
  std::vector<std::string> bound_names_;
  std::map<std::string, std::uint32_t, std::less<>> bound_slots_;
};

inline SettingKey Settings::bind(std::string_view key) {
  if (auto it = bound_slots_.find(key); it != bound_slots_.end()) return {it->second};
  const SettingKey bound{static_cast<std::uint32_t>(bound_names_.size())};
  bound_names_.emplace_back(key);
  bound_slots_.emplace(std::string(key), bound.slot);
  on_bound(bound, key);
  return bound;
}

}  // namespace gb
