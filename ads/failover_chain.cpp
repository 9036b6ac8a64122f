#include "ads/failover_chain.h"

namespace gb {

const std::string& chain_unit(const std::vector<std::string>& units, int slot) {
  static const std::string kNone;
  if (slot < 1) return kNone;
  const auto index = static_cast<std::size_t>(slot - 1);
  return index < units.size() ? units[index] : kNone;
}

std::string chain_error_text(const std::optional<AdError>& error) {
  return error ? error->str() : std::string();
}

}  // namespace gb
