/*
 * Keeps fetched values apart from active ones: a successful fetch fills fetched_, and all_values()
 * shows them only after activate() has copied them over.
 */
#include "platform/headless/headless_remote_config.h"

namespace gb {

void HeadlessRemoteConfig::fetch(double, std::function<void(FetchTask)> done) {
  trace(TraceKind::Ad, "remote fetch");
  post(network_.remote_latency, [this, done = std::move(done)] {
    FetchTask task{true};
    switch (network_.remote_fetch) {
      case RemoteFetchAnswer::Succeed:
        status_ = LastFetchStatus::Success;
        // Replaces the whole set, so keys gone from the network disappear on the next activation.
        // The other outcomes leave the earlier fetched values in place.
        fetched_ = network_.remote_values;
        break;
      case RemoteFetchAnswer::Fail:
        status_ = LastFetchStatus::Failure;
        break;
      case RemoteFetchAnswer::Pending:
        // Given up while the server had not answered.
        status_ = LastFetchStatus::Pending;
        task.completed = false;
        break;
    }
    if (done) done(task);
  });
}

void HeadlessRemoteConfig::activate(std::function<void()> done) {
  post(0.0, [this, done = std::move(done)] {
    active_ = fetched_;
    if (done) done();
  });
}

std::vector<std::pair<std::string, std::string>> HeadlessRemoteConfig::all_values() const {
  return {active_.begin(), active_.end()};
}

}  // namespace gb
