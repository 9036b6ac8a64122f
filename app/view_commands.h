#pragma once
// What the browser view's server threads hand to the game thread: script commands, already
// parsed, and the view's own controls (pause, one frame, speed, recording). Bounded, also
// counting the commands the game took but has not started yet, so a flood of requests while a
// long command plays is refused instead of growing without end.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "app/script.h"

namespace gb {

struct ViewRequest {
  enum class Kind { Command, Pause, Resume, Step, Speed, RecordStart, RecordStop };
  Kind kind = Kind::Command;
  Command command;    // for Kind::Command
  double number = 0;  // frames for Step, the factor for Speed
  std::uint64_t id = 0;
};

class ViewCommandQueue {
 public:
  explicit ViewCommandQueue(std::size_t limit = 10'000) : limit_(limit) {}

  // Any thread. Returns the request's id, or 0 when the queue is full (nothing was added).
  std::uint64_t push(ViewRequest request);
  // Every request of a script at once, or none of them when they do not all fit.
  bool push_all(std::vector<ViewRequest> requests);
  // Game thread: everything queued so far, oldest first. The commands among them keep their
  // room in the limit until released.
  std::vector<ViewRequest> take_all();
  // Game thread: `commands` taken commands have started; their room is free again.
  void release(std::size_t commands);
  // Game thread: waits until a request arrives or `until` passes.
  void wait_until(std::chrono::steady_clock::time_point until);
  // Wakes the waiting game thread, for a stop.
  void wake();
  std::size_t limit() const { return limit_; }

 private:
  std::size_t limit_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<ViewRequest> queue_;
  std::size_t held_ = 0;  // commands taken and not yet released
  std::uint64_t next_id_ = 1;
  bool woken_ = false;
};

}  // namespace gb
