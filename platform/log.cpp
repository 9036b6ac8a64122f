#include "platform/log.h"

#include <algorithm>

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

void TraceLines::push(TraceLine line) {
  const std::size_t slot = first_ + size_;
  if (slot == blocks_.size() * kBlock) {
    if (spares_.empty()) {
      blocks_.push_back(std::make_unique<Block>());
    } else {
      blocks_.push_back(std::move(spares_.back()));
      spares_.pop_back();
    }
  }
  blocks_[slot / kBlock]->lines[slot % kBlock] = std::move(line);
  ++size_;
  trim();
}

void TraceLines::set_limit(std::size_t max_lines) {
  limit_ = max_lines;
  trim();
  if (limit_ == 0) return;
  // The newest `limit_` lines, from wherever the oldest sits in its block, span this many.
  const std::size_t most_blocks = limit_ / kBlock + 2;
  if (blocks_.size() + spares_.size() > most_blocks)
    spares_.resize(most_blocks > blocks_.size() ? most_blocks - blocks_.size() : 0);
  while (blocks_.size() + spares_.size() < most_blocks)
    spares_.push_back(std::make_unique<Block>());
}

void TraceLines::trim() {
  if (limit_ == 0) return;
  while (size_ > limit_) {
    blocks_.front()->lines[first_].text = std::string();
    ++first_;
    --size_;
    ++dropped_;
    if (first_ == kBlock) {
      spares_.push_back(std::move(blocks_.front()));
      blocks_.pop_front();
      first_ = 0;
    }
  }
}

TraceLines::Range TraceLines::since(std::uint64_t position) const {
  const std::uint64_t from = position < dropped_ ? dropped_ : std::min(position, end_position());
  return {const_iterator(this, from), end()};
}

void Log::write(TraceKind kind, std::string text) {
  const auto [frame, time] = clock_ ? clock_() : std::pair<std::uint64_t, double>{0, 0.0};
  TraceLine line{frame, time, kind, std::move(text)};
  if (sink_) sink_(line);
  lines_->push(std::move(line));
}

}  // namespace gb
