/*
 * Keeps settings in a map whose entries are never erased: removing or clearing only empties the
 * optional, so a reference handed out by on_bound stays valid and sees every later change.
 */
#include "platform/headless/memory_store.h"

namespace gb {

std::int32_t MemoryStore::get_int(std::string_view key, std::int32_t fallback) {
  return find(key).value_or(fallback);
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

const BoundValue& MemoryStore::on_bound(std::string_view name) {
  auto it = values_.find(name);
  // Inserting into a std::map moves no existing entry, so references given out earlier survive.
  if (it == values_.end()) it = values_.emplace(std::string(name), std::nullopt).first;
  return it->second;
}

}  // namespace gb
