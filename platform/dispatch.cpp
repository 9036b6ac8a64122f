/*
 * Keeps posted tasks sorted by due time and runs those that have fallen due.
 */
#include "platform/dispatch.h"

#include <algorithm>

namespace gb {

void Dispatcher::post(double now, double delay, std::function<void()> task) {
  // A negative delay counts as 0; the rising order number keeps ties in posting order.
  Task t{now + (delay > 0 ? delay : 0.0), next_order_++, std::move(task)};
  const auto later =
      std::upper_bound(tasks_.begin(), tasks_.end(), t, [](const Task& a, const Task& b) {
        return a.due < b.due || (a.due == b.due && a.order < b.order);
      });
  tasks_.insert(later, std::move(t));
}

void Dispatcher::run_batch(double now) {
  std::size_t due = 0;
  while (due < tasks_.size() && tasks_[due].due <= now + kSlack) ++due;
  running_.assign(std::make_move_iterator(tasks_.begin()),
                  std::make_move_iterator(tasks_.begin() + static_cast<std::ptrdiff_t>(due)));
  tasks_.erase(tasks_.begin(), tasks_.begin() + static_cast<std::ptrdiff_t>(due));
  // Moved into a local, so a task may post or clear without disturbing the loop.
  std::vector<Task> batch = std::move(running_);
  running_.clear();
  for (Task& t : batch) t.run();
}

}  // namespace gb
