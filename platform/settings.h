#pragma once
// Stored settings: a persistent map from text keys to 32-bit integers.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gb {

// A key bound once to its place in one store: a read through it is an index, not a search by
// text. Good for the life of the store that bound it; another store reads it as absent.
struct SettingKey {
  std::uint32_t slot = 0;
};

// A bound key's value where a store keeps it (empty: absent), in place for the store's life.
using BoundValue = std::optional<std::int32_t>;

class Settings {
 public:
  Settings() = default;
  // A copy's bound keys would point into the store it was copied from.
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;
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
  // The same as reading by the key's text: the store keeps the value where the key points.
  std::int32_t get_int(SettingKey key, std::int32_t fallback) const {
    return key.slot < bound_.size() ? bound_[key.slot]->value_or(fallback) : fallback;
  }
  // Binds the key and says where this store keeps its value, for a store that reads through
  // to this one.
  const BoundValue& bound_value(std::string_view key) { return *bound_[bind(key).slot]; }

 protected:
  // A store keeps a newly bound key's value in one place from now on and says where; every
  // change of the key goes there.
  virtual const BoundValue& on_bound(std::string_view name) = 0;

 private:
  std::vector<const BoundValue*> bound_;
  std::map<std::string, std::uint32_t, std::less<>> bound_slots_;
};

inline SettingKey Settings::bind(std::string_view key) {
  if (auto it = bound_slots_.find(key); it != bound_slots_.end()) return {it->second};
  const SettingKey bound{static_cast<std::uint32_t>(bound_.size())};
  bound_.push_back(&on_bound(key));
  bound_slots_.emplace(std::string(key), bound.slot);
  return bound;
}

}  // namespace gb
