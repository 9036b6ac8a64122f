#pragma once
// Hands the game's updates to every watching tab. The game thread only appends to bounded
// queues and never waits on a tab: a tab too slow to keep up loses its queued updates and is
// sent the whole state again once it reads.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/view_snapshot.h"

namespace gb {

struct BroadcastLimits {
  std::size_t queued_updates = 64;  // per tab; past that the tab starts over from the whole state
  std::size_t tabs = 32;
  std::size_t kept_log = 500;  // log entries a new tab is sent
};

class ViewBroadcast {
 public:
  explicit ViewBroadcast(BroadcastLimits limits = {}) : limits_(limits) {}

  // --- Game thread ---
  // `update` is the JSON text of one update; `state` the sections it leads to; `log` the
  // JSON texts of the log entries it carries.
  void publish(std::string update, std::shared_ptr<const ViewSections> state,
               const std::vector<std::string>& log);
  // Keeps log entries for tabs that open later, when no update is sent.
  void keep_log(const std::vector<std::string>& log);
  std::size_t tabs() const;

  // --- Server threads ---
  // A new tab; nullopt when as many are watching as the limits allow.
  std::optional<std::uint64_t> subscribe();
  void unsubscribe(std::uint64_t tab);
  // The tab's next update, waiting at most `timeout`: the whole state first (and again after it
  // fell behind), then each update in order. nullopt on timeout; `closed()` tells the end.
  std::optional<std::string> next(std::uint64_t tab, std::chrono::milliseconds timeout);
  // Wakes every tab; their streams end.
  void close();
  bool closed() const;
  // Updates dropped because a tab fell behind, over every tab.
  std::uint64_t dropped() const;

 private:
  struct Tab {
    std::deque<std::shared_ptr<const std::string>> queue;
    bool needs_whole = true;
  };
  BroadcastLimits limits_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::uint64_t, Tab> tabs_;
  std::uint64_t next_id_ = 1;
  bool closed_ = false;
  std::uint64_t dropped_ = 0;
  std::shared_ptr<const ViewSections> state_;
  std::deque<std::string> log_;
};

}  // namespace gb
