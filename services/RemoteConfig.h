#pragma once
// The nine remote switches, fetched when the component starts and applied on the main thread;
// then the cross-promotion container, and either the consent flow or the ad network's start.
#include "platform/object.h"
#include "platform/sdk/remote_config_service.h"

namespace gb {

// Process-wide; every switch is on until a fetch says otherwise.
struct RemoteSwitches {
  bool Banner = true;
  bool Interstitial = true;
  bool MediumBanner = true;
  bool Rewarded = true;
  bool Rewarded_Interstitial = true;
  bool CP_small = true;
  bool CP_big = true;
  bool AppOpenAd = true;
  bool ConsentMessage = true;
};

class RemoteConfig : public Component {
 public:
  std::string_view type_name() const override { return "RemoteConfig"; }
  const Wiring& wiring() const override;
  void start() override;

  static RemoteSwitches& switches();
  static RemoteSwitches& switches(Engine& engine);
  // The static a remote key sets, or nullptr for a key that is not one of the nine.
  static bool* switch_for(RemoteSwitches& switches, std::string_view key);

  void CheckRemoteConfigValues();
  void FetchComplete(FetchTask fetchTask);

 private:
  void apply();
};

}  // namespace gb
