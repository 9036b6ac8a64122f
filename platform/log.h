#pragma once
// The platform log and the trace of what the game did.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gb {

enum class TraceKind { Info, Error, SceneLoad, StoredWrite, Address, Analytics, Ad, Native };

struct TraceLine {
  std::uint64_t frame;
  double unscaled_time;
  TraceKind kind;
  std::string text;
};

std::string_view trace_kind_name(TraceKind kind);

// Trace lines in the order they were written, held in blocks of a fixed size that never move:
// adding a line never copies the others, nor a table of all of them. With a limit, the oldest
// go once more than that are held.
class TraceLines {
 public:
  // Walks lines by their position: positions stay good when older lines go.
  class const_iterator {
   public:
    using value_type = TraceLine;
    using difference_type = std::ptrdiff_t;
    using reference = const TraceLine&;
    using pointer = const TraceLine*;
    using iterator_category = std::bidirectional_iterator_tag;

    const_iterator() = default;
    reference operator*() const { return lines_->at(position_); }
    pointer operator->() const { return &lines_->at(position_); }
    const_iterator& operator++() {
      ++position_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++position_;
      return old;
    }
    const_iterator& operator--() {
      --position_;
      return *this;
    }
    const_iterator operator--(int) {
      const_iterator old = *this;
      --position_;
      return old;
    }
    bool operator==(const const_iterator& o) const { return position_ == o.position_; }

   private:
    friend class TraceLines;
    const_iterator(const TraceLines* lines, std::uint64_t position)
        : lines_(lines), position_(position) {}
    const TraceLines* lines_ = nullptr;
    std::uint64_t position_ = 0;
  };

  struct Range {
    const_iterator first, last;
    const_iterator begin() const { return first; }
    const_iterator end() const { return last; }
  };

  void push(TraceLine line);
  // At most `max_lines` are kept (0: all of them); the oldest go first. The room for them is
  // made at once.
  void set_limit(std::size_t max_lines);

  // Every line ever added counts: the position after the newest line.
  std::uint64_t end_position() const { return dropped_ + size_; }
  // The lines from a position on, as far as they are still held.
  Range since(std::uint64_t position) const;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const TraceLine& back() const { return at(end_position() - 1); }
  const_iterator begin() const { return {this, dropped_}; }
  const_iterator end() const { return {this, end_position()}; }
  std::reverse_iterator<const_iterator> rbegin() const { return std::make_reverse_iterator(end()); }
  std::reverse_iterator<const_iterator> rend() const { return std::make_reverse_iterator(begin()); }

 private:
  static constexpr std::size_t kBlock = 256;
  // A bounded trace makes room for this many characters of each line it keeps, at once.
  static constexpr std::size_t kRoomPerText = 31;
  struct Block {
    TraceLine lines[kBlock];
  };
  static std::unique_ptr<Block> make_block(bool with_room);
  const TraceLine& at(std::uint64_t position) const {
    const std::size_t i = first_ + static_cast<std::size_t>(position - dropped_);
    return blocks_[i / kBlock]->lines[i % kBlock];
  }
  void trim();

  std::deque<std::unique_ptr<Block>> blocks_;
  // Blocks made ahead for a bounded trace, or emptied: the next ones needed are taken from here,
  // so a growing trace never makes a block, and touches its memory, in the middle of a frame.
  std::vector<std::unique_ptr<Block>> spares_;
  std::size_t first_ = 0;  // the oldest line's place in the first block
  std::size_t size_ = 0;
  std::uint64_t dropped_ = 0;
  std::size_t limit_ = 0;
};

class Log {
 public:
  void info(std::string text) { write(TraceKind::Info, std::move(text)); }
  void error(std::string text) { write(TraceKind::Error, std::move(text)); }
  // Records a non-log event of the trace (a scene load, a stored write, an opened address...).
  void write(TraceKind kind, std::string text);

  // Supplies the frame number and unscaled time stamped on every line.
  void set_clock(std::function<std::pair<std::uint64_t, double>()> clock) {
    clock_ = std::move(clock);
  }
  // Sees every line as it is written, before it is kept.
  void set_sink(std::function<void(const TraceLine&)> sink) { sink_ = std::move(sink); }
  // Keeps the lines in `lines` from now on, in place of this log's own: one that outlives the
  // log. `lines` must outlive the log.
  void keep_in(TraceLines& lines) { lines_ = &lines; }

  const TraceLines& lines() const { return *lines_; }

 private:
  std::function<std::pair<std::uint64_t, double>()> clock_;
  std::function<void(const TraceLine&)> sink_;
  TraceLines own_;
  TraceLines* lines_ = &own_;
};

}  // namespace gb
