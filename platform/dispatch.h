#pragma once
// Work handed to the main thread: SDK answers and events wait here until the frame loop
// delivers them, in the order they fall due, each carrying copies of its data.
#include <cstdint>
#include <functional>
#include <vector>

namespace gb {

class Dispatcher {
 public:
  // Runs `task` on the main thread once `delay` seconds of unscaled time have passed, from
  // the frame loop (never inside this call).
  void post(double now, double delay, std::function<void()> task);
  // Runs the tasks due by `now`, in due order, ties in posting order. Tasks that they post
  // run no earlier than the next call. Inline: a frame with nothing due costs one compare.
  void run_due(double now) {
    if (!tasks_.empty() && tasks_.front().due <= now + kSlack) run_batch(now);
  }
  std::size_t pending() const { return tasks_.size(); }
  void clear() { tasks_.clear(); }

 private:
  // A hair of slack absorbs the rounding of summed frame times (0.5 s at 60 fps is 30 frames).
  static constexpr double kSlack = 1e-9;
  void run_batch(double now);

  struct Task {
    double due;
    std::uint64_t order;
    std::function<void()> run;
  };
  std::vector<Task> tasks_;  // kept sorted by (due, order)
  std::vector<Task> running_;
  std::uint64_t next_order_ = 0;
};

}  // namespace gb
