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
      blocks_.push_back(make_block(false));
    } else {
      blocks_.push_back(std::move(spares_.back()));
      spares_.pop_back();
    }
  }
  TraceLine& kept = blocks_[slot / kBlock]->lines[slot % kBlock];
  kept.frame = line.frame;
  kept.unscaled_time = line.unscaled_time;
  kept.kind = line.kind;
  // A text that fits the room the slot already has is copied there, and the writer's own
  // buffer goes back to the heap for the next line: a bounded trace fills without the heap
  // growing in the middle of a frame.
  if (line.text.size() <= kept.text.capacity() && kept.text.capacity() >= kRoomPerText) {
    kept.text.assign(line.text);
  } else {
    kept.text = std::move(line.text);
  }
  ++size_;
  trim();
}

std::unique_ptr<TraceLines::Block> TraceLines::make_block(bool with_room) {
  auto block = std::make_unique<Block>();
  if (with_room)
    for (TraceLine& line : block->lines) line.text.reserve(kRoomPerText);
  return block;
}

void TraceLines::set_limit(std::size_t max_lines) {
  limit_ = max_lines;
  trim();
  if (limit_ == 0) return;
  // The newest `limit_` lines, from wherever the oldest sits in its block, span this many.
  const std::size_t most_blocks = limit_ / kBlock + 2;
  if (blocks_.size() + spares_.size() > most_blocks)
    spares_.resize(most_blocks > blocks_.size() ? most_blocks - blocks_.size() : 0);
  while (blocks_.size() + spares_.size() < most_blocks) spares_.push_back(make_block(true));
}

void TraceLines::trim() {
  if (limit_ == 0) return;
  while (size_ > limit_) {
    std::string& text = blocks_.front()->lines[first_].text;
    // A dropped line keeps its room for the one that takes its place, unless it is large.
    if (text.capacity() > kRoomPerText) {
      text = std::string();
    } else {
      text.clear();
    }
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
