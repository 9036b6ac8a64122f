#pragma once
// The nine remote switches, fetched when the component starts and applied on the main thread;
// then the cross-promotion container, and either the consent flow or the ad network's start.
// An answer that comes after the scene was left still sets the switches, which outlive it.
#include <span>
#include <string_view>

#include "core/process_values.h"
#include "platform/object.h"
#include "platform/sdk/remote_config_service.h"

namespace gb {

// One remote key and the switch it sets.
struct RemoteKey {
  std::string_view key;   // as the service holds it, matched exactly
  std::string_view name;  // the switch's own name
  bool RemoteSwitches::*field;
};

class RemoteConfig : public Component {
 public:
  std::string_view type_name() const override { return "RemoteConfig"; }
  const Wiring& wiring() const override;
  void start() override;

  static RemoteSwitches& switches();
  static RemoteSwitches& switches(Engine& engine);
  // The nine keys, in the order their switches are declared.
  static std::span<const RemoteKey> keys();
  // The static a remote key sets, or nullptr for a key that is not one of the nine.
  static bool* switch_for(RemoteSwitches& switches, std::string_view key);

  void CheckRemoteConfigValues();
  void FetchComplete(FetchTask fetchTask);

 private:
  static void fetch_complete(Engine& engine, Ref<RemoteConfig> self, FetchTask fetchTask);
  static void apply(Engine& engine, Ref<RemoteConfig> self);
  static void apply_switches(Engine& engine);
  // The steps that need this component's scene: the container and the consent flow.
  void apply_to_scene();
};

}  // namespace gb
