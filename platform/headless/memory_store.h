#pragma once
// Stored settings in memory, for tests and scenario runs without a file.
#include <map>
#include <string>

#include "platform/headless/store.h"

namespace gb {

class MemoryStore : public Store {
 public:
  std::int32_t get_int(std::string_view key, std::int32_t fallback) override;
  void set_int(std::string_view key, std::int32_t value) override;
  void delete_all() override { values_.clear(); }
  std::optional<std::int32_t> find(std::string_view key) override;
  void remove(std::string_view key) override;

 private:
  std::map<std::string, std::int32_t, std::less<>> values_;
};

}  // namespace gb
