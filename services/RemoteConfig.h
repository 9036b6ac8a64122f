#pragma once
// The nine remote switches, fetched when the component starts and applied on the main thread;
// then the cross-promotion container, and either the consent flow or the ad network's start.
#include "core/process_values.h"
#include "platform/object.h"
#include "platform/sdk/remote_config_service.h"

namespace gb {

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
