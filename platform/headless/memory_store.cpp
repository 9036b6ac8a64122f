#include "platform/headless/memory_store.h"

namespace gb {

std::int32_t MemoryStore::get_int(std::string_view key, std::int32_t fallback) {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void MemoryStore::set_int(std::string_view key, std::int32_t value) {
  values_.insert_or_assign(std::string(key), value);
}

std::optional<std::int32_t> MemoryStore::find(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void MemoryStore::remove(std::string_view key) {
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

}  // namespace gb
