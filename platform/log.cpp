#include "platform/log.h"

namespace gb {

std::string_view trace_kind_name(TraceKind kind) {
  switch (kind) {
    case TraceKind::Info:
      return "info";
    case TraceKind::Error:
      return "error";
    case TraceKind::SceneLoad:
      return "scene";
    case TraceKind::StoredWrite:
      return "stored";
    case TraceKind::Address:
      return "open";
    case TraceKind::Analytics:
      return "event";
    case TraceKind::Ad:
      return "ad";
  }
  return "?";
}

void TraceLines::push(TraceLine line) {
  lines_.push_back(std::move(line));
  trim();
}

void TraceLines::set_limit(std::size_t max_lines) {
  limit_ = max_lines;
  trim();
}

void TraceLines::trim() {
  if (limit_ == 0) return;
  while (lines_.size() > limit_) {
    lines_.pop_front();
    ++dropped_;
  }
}

std::ranges::subrange<TraceLines::const_iterator> TraceLines::since(std::uint64_t position) const {
  const std::uint64_t skip = position > dropped_ ? position - dropped_ : 0;
  const auto first =
      skip >= lines_.size() ? lines_.end() : lines_.begin() + static_cast<std::ptrdiff_t>(skip);
  return {first, lines_.end()};
}

void Log::write(TraceKind kind, std::string text) {
  const auto [frame, time] = clock_ ? clock_() : std::pair<std::uint64_t, double>{0, 0.0};
  TraceLine line{frame, time, kind, std::move(text)};
  if (sink_) sink_(line);
  lines_->push(std::move(line));
}

}  // namespace gb
