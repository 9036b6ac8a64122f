#pragma once
// The second ad network of a headless run: placements fill as the simulated network says;
// a shown one reports its start at once and its completion after the ad's duration.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/headless/headless_services.h"
#include "platform/headless/simulated_network.h"
#include "platform/sdk/second_ad_sdk.h"

namespace gb {

class HeadlessSecondAdSdk : public SecondAdSdk, public HeadlessService {
 public:
  explicit HeadlessSecondAdSdk(const SimulatedNetwork& network) : network_(network) {}

  void initialize(const std::string& game_id, bool test_mode,
                  ListenerLookup<SecondAdsInitializationListener> listener) override;
  void load(const std::string& placement, ListenerLookup<SecondAdsLoadListener> listener) override;
  void show(const std::string& placement, ListenerLookup<SecondAdsShowListener> listener) override;

  // The initialisation has completed (and not failed).
  bool initialized() const { return initialized_; }
  // The placement on screen, or nullptr.
  const std::string* on_screen() const { return on_screen_ ? &*on_screen_ : nullptr; }
  bool loaded(const std::string& placement) const { return loaded_.contains(placement); }
  // A load of the placement has not been answered yet; the newest answer was a failure.
  bool loading(const std::string& placement) const;
  bool last_load_failed(const std::string& placement) const;
  // Ends the ad on screen in that state; false when none is on screen.
  bool finish(SecondAdsCompletionState state);
  bool click();

 private:
  void complete(std::uint64_t serial, SecondAdsCompletionState state);

  const SimulatedNetwork& network_;
  bool initialized_ = false;
  std::set<std::string> loaded_;
  struct PlacementLoads {
    std::uint64_t unanswered = 0;
    bool last_failed = false;
  };
  std::map<std::string, PlacementLoads, std::less<>> loads_;
  std::optional<std::string> on_screen_;
  ListenerLookup<SecondAdsShowListener> show_listener_;
  std::uint64_t show_serial_ = 0;
};

}  // namespace gb
