#pragma once
// The platform log and the trace of what the game did.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <ranges>
#include <string>
#include <string_view>

namespace gb {

enum class TraceKind { Info, Error, SceneLoad, StoredWrite, Address, Analytics, Ad };

struct TraceLine {
  std::uint64_t frame;
  double unscaled_time;
  TraceKind kind;
  std::string text;
};

std::string_view trace_kind_name(TraceKind kind);

// Trace lines in the order they were written. They are held in blocks that never move, so
// adding one never copies the others. With a limit, the oldest go once more than that are held.
class TraceLines {
 public:
  using const_iterator = std::deque<TraceLine>::const_iterator;

  void push(TraceLine line);
  // At most `max_lines` are kept (0: all of them); the oldest go first.
  void set_limit(std::size_t max_lines);

  // Every line ever added counts: a position stays good when older lines have gone.
  std::uint64_t end_position() const { return dropped_ + lines_.size(); }
  // The lines from a position on, as far as they are still held.
  std::ranges::subrange<const_iterator> since(std::uint64_t position) const;

  std::size_t size() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  const TraceLine& back() const { return lines_.back(); }
  const_iterator begin() const { return lines_.begin(); }
  const_iterator end() const { return lines_.end(); }

 private:
  void trim();

  std::deque<TraceLine> lines_;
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
