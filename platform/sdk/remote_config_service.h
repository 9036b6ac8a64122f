#pragma once
// The remote-configuration service: fetch, activate, and read every held value. Completions
// are handed back to the main thread.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gb {

enum class LastFetchStatus { Success, Failure, Pending };

struct FetchTask {
  // False for a task that ended without completing (still fetching when it was given up).
  bool completed = false;
};

// The boolean reading of a held value, case-insensitive: "1", "true", "t", "yes", "y", "on"
// are true; "0", "false", "f", "no", "n", "off" and "" are false; anything else has none.
std::optional<bool> boolean_reading(std::string_view value);

class RemoteConfigService {
 public:
  virtual ~RemoteConfigService() = default;
  // Fetches values from the server, taking cached ones only if younger than `cache_seconds`;
  // `done` runs on the main thread when the task ends.
  virtual void fetch(double cache_seconds, std::function<void(FetchTask)> done) = 0;
  virtual LastFetchStatus last_fetch_status() const = 0;
  // Makes the fetched values the current ones; `done` runs on the main thread.
  virtual void activate(std::function<void()> done) = 0;
  // Every current key with its value as text, in key order.
  virtual std::vector<std::pair<std::string, std::string>> all_values() const = 0;
};

}  // namespace gb
