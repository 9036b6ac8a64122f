/*
 * Keeps the addresses the game asks to open and draws random numbers from a seeded generator, so a
 * run can be repeated.
 */
#include "platform/headless/headless_application.h"

namespace gb {

HeadlessApplication::HeadlessApplication(Log* log, std::string product_name, std::uint32_t seed)
    : log_(log), product_name_(std::move(product_name)), random_(seed) {}

void HeadlessApplication::open_url(std::string_view address) {
  opened_.emplace_back(address);
  if (log_) log_->write(TraceKind::Address, "Open address: " + std::string(address));
}

int HeadlessApplication::random_range(int min, int max_exclusive) {
  if (max_exclusive <= min) return min;
  // Widened to 64 bits because the span of two ints can overflow int.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max_exclusive) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(random_() % span));
}

}  // namespace gb
