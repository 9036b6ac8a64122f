#include "platform/headless/memory_store.h"

namespace gb {

std::int32_t MemoryStore::get_int(std::string_view key, std::int32_t fallback) {
  return find(key).value_or(fallback);
}

std::int32_t MemoryStore::get_int(SettingKey key, std::int32_t fallback) {
  return key.slot < bound_.size() ? bound_[key.slot]->value_or(fallback) : fallback;
}

void MemoryStore::set_int(std::string_view key, std::int32_t value) {
  if (auto it = values_.find(key); it != values_.end()) {
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
}

void MemoryStore::delete_all() {
  for (auto& entry : values_) entry.second.reset();
}

std::optional<std::int32_t> MemoryStore::find(std::string_view key) {
  auto it = values_.find(key);
  return it == values_.end() ? std::nullopt : it->second;
}

void MemoryStore::remove(std::string_view key) {
  if (auto it = values_.find(key); it != values_.end()) it->second.reset();
}

void MemoryStore::on_bound(SettingKey key, std::string_view name) {
  auto it = values_.find(name);
  if (it == values_.end()) it = values_.emplace(std::string(name), std::nullopt).first;
  if (bound_.size() <= key.slot) bound_.resize(key.slot + 1);
  bound_[key.slot] = &it->second;
}

}  // namespace gb
