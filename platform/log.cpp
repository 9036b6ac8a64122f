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
    case TraceKind::Native:
      return "native";
  }
  return "?";
}

void Log::write(TraceKind kind, std::string text) {
  const auto [frame, time] = clock_ ? clock_() : std::pair<std::uint64_t, double>{0, 0.0};
  lines_.push_back({frame, time, kind, std::move(text)});
  if (sink_) sink_(lines_.back());
}

}  // namespace gb
