/*
 * Fans one stream of JSON updates out to a queue per tab, all under one mutex. A new tab starts
 * with needs_whole set, and publish passes it by until next has built it the latest state and kept
 * log; from then on it gets updates in order. An overfull queue sets the flag again. Waiters sleep
 * on changed_, which publish and close signal.
 */
#include "app/view_broadcast.h"

#include "app/view_diff.h"

namespace gb {

void ViewBroadcast::keep_log(const std::vector<std::string>& log) {
  std::lock_guard lock(mutex_);
  for (const std::string& entry : log) {
    log_.push_back(entry);
    // One entry goes in per turn, so removing one is enough to hold the bound.
    if (log_.size() > limits_.kept_log) log_.pop_front();
  }
}

void ViewBroadcast::publish(std::string update, std::shared_ptr<const ViewSections> state,
                            const std::vector<std::string>& log) {
  auto shared = std::make_shared<const std::string>(std::move(update));
  // keep_log locks mutex_ itself, so it must run before the lock below; the mutex is not
  // recursive.
  keep_log(log);
  {
    std::lock_guard lock(mutex_);
    state_ = std::move(state);
    for (auto& [id, tab] : tabs_) {
      if (tab.needs_whole) continue;  // the whole state it gets covers this update
      if (tab.queue.size() >= limits_.queued_updates) {
        // The update at hand is lost to this tab too: with 64 queued, 65 are counted.
        dropped_ += tab.queue.size() + 1;
        tab.queue.clear();
        tab.needs_whole = true;
        continue;
      }
      tab.queue.push_back(shared);
    }
  }
  changed_.notify_all();
}

std::size_t ViewBroadcast::tabs() const {
  std::lock_guard lock(mutex_);
  return tabs_.size();
}

std::optional<std::uint64_t> ViewBroadcast::subscribe() {
  std::lock_guard lock(mutex_);
  if (closed_ || tabs_.size() >= limits_.tabs) return std::nullopt;
  const std::uint64_t id = next_id_++;
  tabs_[id] = Tab{};
  return id;
}

void ViewBroadcast::unsubscribe(std::uint64_t tab) {
  std::lock_guard lock(mutex_);
  tabs_.erase(tab);
}

namespace {

std::string whole_state(const ViewSections& state, const std::deque<std::string>& log) {
  std::string out = R"({"whole":true,"set":)";
  out += all_sections(state);
  out += R"(,"log":[)";
  bool first = true;
  for (const std::string& entry : log) {
    if (!first) out += ',';
    out += entry;
    first = false;
  }
  return out + "]}";
}

}  // namespace

std::optional<std::string> ViewBroadcast::next(std::uint64_t id,
                                               std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // A tab that needs the whole state is not ready until a first publish has set state_, which is
  // why state_ can be dereferenced below.
  auto ready = [&] {
    auto it = tabs_.find(id);
    return closed_ || it == tabs_.end() || (it->second.needs_whole && state_) ||
           !it->second.queue.empty();
  };
  if (!changed_.wait_for(lock, timeout, ready)) return std::nullopt;
  // The wait gave up the mutex, so the tab may have been unsubscribed meanwhile and must be looked
  // up again.
  auto it = tabs_.find(id);
  if (closed_ || it == tabs_.end()) return std::nullopt;
  Tab& tab = it->second;
  if (tab.needs_whole) {
    tab.needs_whole = false;
    tab.queue.clear();
    // Built outside the lock, so the game thread's next update does not wait for it.
    std::shared_ptr<const ViewSections> state = state_;
    std::deque<std::string> log = log_;
    lock.unlock();
    return whole_state(*state, log);
  }
  std::shared_ptr<const std::string> update = std::move(tab.queue.front());
  tab.queue.pop_front();
  lock.unlock();
  // The text is copied after unlocking; the local pointer keeps it alive.
  return *update;
}

void ViewBroadcast::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

bool ViewBroadcast::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

std::uint64_t ViewBroadcast::dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

}  // namespace gb
