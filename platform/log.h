#pragma once
// The platform log and the trace of what the game did.
#include <cstdint>
#include <functional>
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
  void set_sink(std::function<void(const TraceLine&)> sink) { sink_ = std::move(sink); }

  const std::vector<TraceLine>& lines() const { return lines_; }

 private:
  std::function<std::pair<std::uint64_t, double>()> clock_;
  std::function<void(const TraceLine&)> sink_;
  std::vector<TraceLine> lines_;
};

}  // namespace gb
