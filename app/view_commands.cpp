/*
 * Passes requests from several threads to one consumer through a deque under a mutex. Room is
 * counted as queued plus held: take_all moves commands into held_, while controls give up their
 * room at once, and release lowers held_ again.
 */
#include "app/view_commands.h"

#include <algorithm>

namespace gb {

std::uint64_t ViewCommandQueue::push(ViewRequest request) {
  std::uint64_t id = 0;
  {
    std::lock_guard lock(mutex_);
    if (queue_.size() + held_ >= limit_) return 0;
    id = request.id = next_id_++;
    queue_.push_back(std::move(request));
  }
  arrived_.notify_one();
  return id;
}

bool ViewCommandQueue::push_all(std::vector<ViewRequest> requests) {
  {
    std::lock_guard lock(mutex_);
    // The first test keeps the unsigned subtraction from wrapping. With a limit of 10, 4 queued
    // and 3 held, 3 requests fit and 4 are refused whole.
    if (queue_.size() + held_ > limit_ || requests.size() > limit_ - queue_.size() - held_)
      return false;
    for (ViewRequest& r : requests) {
      r.id = next_id_++;
      queue_.push_back(std::move(r));
    }
  }
  arrived_.notify_one();
  return true;
}

std::vector<ViewRequest> ViewCommandQueue::take_all() {
  std::lock_guard lock(mutex_);
  std::vector<ViewRequest> out(std::make_move_iterator(queue_.begin()),
                               std::make_move_iterator(queue_.end()));
  for (const ViewRequest& r : out) held_ += r.kind == ViewRequest::Kind::Command ? 1 : 0;
  queue_.clear();
  // Cleared with the queue, or the next wait_until would return at once.
  woken_ = false;
  return out;
}

void ViewCommandQueue::release(std::size_t commands) {
  std::lock_guard lock(mutex_);
  held_ -= std::min(commands, held_);
}

void ViewCommandQueue::wait_until(std::chrono::steady_clock::time_point until) {
  std::unique_lock lock(mutex_);
  arrived_.wait_until(lock, until, [&] { return !queue_.empty() || woken_; });
}

void ViewCommandQueue::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  arrived_.notify_one();
}

}  // namespace gb
