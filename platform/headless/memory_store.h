#pragma once
// Stored settings in memory, for tests and scenario runs without a file.
#include <map>
#include <optional>
#include <string>

#include "platform/headless/store.h"

namespace gb {

class MemoryStore : public Store {
 public:
  using Settings::get_int;
  std::int32_t get_int(std::string_view key, std::int32_t fallback) override;
  void set_int(std::string_view key, std::int32_t value) override;
  void delete_all() override;
  std::optional<std::int32_t> find(std::string_view key) override;
  void remove(std::string_view key) override;

 protected:
  const BoundValue& on_bound(std::string_view name) override;

 private:
  // A key once seen keeps its entry (nullopt: absent), so that a bound key can point at it.
  std::map<std::string, std::optional<std::int32_t>, std::less<>> values_;
};

}  // namespace gb
