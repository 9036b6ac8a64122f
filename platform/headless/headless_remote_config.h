#pragma once
// The remote-configuration service of a headless run: a fetch answers after the network's
// latency with what the simulated network holds.
#include <map>

#include "platform/headless/headless_services.h"
#include "platform/headless/simulated_network.h"
#include "platform/sdk/remote_config_service.h"

namespace gb {

class HeadlessRemoteConfig : public RemoteConfigService, public HeadlessService {
 public:
  explicit HeadlessRemoteConfig(const SimulatedNetwork& network) : network_(network) {}

  void fetch(double cache_seconds, std::function<void(FetchTask)> done) override;
  LastFetchStatus last_fetch_status() const override { return status_; }
  void activate(std::function<void()> done) override;
  std::vector<std::pair<std::string, std::string>> all_values() const override;

 private:
  const SimulatedNetwork& network_;
  LastFetchStatus status_ = LastFetchStatus::Pending;
  std::map<std::string, std::string> fetched_;
  std::map<std::string, std::string> active_;
};

}  // namespace gb
