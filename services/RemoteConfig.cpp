/*
 * Fetches remote values, turns them into switches, then starts what depends on them. Control runs
 * from CheckRemoteConfigValues through fetch_complete and the service's activation to apply. These
 * later steps are static and carry the engine and a Ref, because the component may be gone when
 * the answer comes. A failed fetch ends before apply, so the switches keep their values and
 * neither consent nor ads are started from here.
 */
#include "services/RemoteConfig.h"

#include "ads/AdsManager.h"
#include "ads/ManageConsent.h"
#include "core/keys.h"
#include "platform/engine.h"
#include "platform/wiring.h"

namespace gb {

RemoteSwitches& RemoteConfig::switches(Engine& engine) {
  return remote_switches(engine);
}
RemoteSwitches& RemoteConfig::switches() {
  return switches(gb::engine());
}

std::span<const RemoteKey> RemoteConfig::keys() {
  using S = RemoteSwitches;
  // The member pointers let one lookup serve every switch; a new switch needs a row here to be set
  // remotely.
  static constexpr RemoteKey kKeys[] = {
      {"banner", "Banner", &S::Banner},
      {"interstitial", "Interstitial", &S::Interstitial},
      {"mediumbanner", "MediumBanner", &S::MediumBanner},
      {"rewarded", "Rewarded", &S::Rewarded},
      {"rewarded_interstitial", "Rewarded_Interstitial", &S::Rewarded_Interstitial},
      {"cp_small", "CP_small", &S::CP_small},
      {"cp_big", "CP_big", &S::CP_big},
      {"appopen", "AppOpenAd", &S::AppOpenAd},
      {"consent_message", "ConsentMessage", &S::ConsentMessage},
  };
  return kKeys;
}

// The result points into `s` and is valid only as long as it. Case matters: "banner" is found,
// "Banner" is not.
bool* RemoteConfig::switch_for(RemoteSwitches& s, std::string_view key) {
  for (const RemoteKey& k : keys())
    if (k.key == key) return &(s.*k.field);
  return nullptr;
}

const Wiring& RemoteConfig::wiring() const {
  using C = RemoteConfig;
  static constexpr OperationDecl kOperations[] = {
      operation<&C::CheckRemoteConfigValues>("CheckRemoteConfigValues"),
  };
  static constexpr Wiring kWiring{kOperations, {}};
  return kWiring;
}

void RemoteConfig::start() {
  CheckRemoteConfigValues();
}

void RemoteConfig::CheckRemoteConfigValues() {
  engine().log().info("Fetching data...");
  RemoteConfigService* service = engine().services().remote_config;
  if (service == nullptr) return;
  // A zero cache expiration: values always come from the server. The engine delivers the
  // answer through its own frame loop, so it is still there when the answer comes.
  service->fetch(0.0, [&engine = engine(), self = Ref<RemoteConfig>(this)](FetchTask task) {
    fetch_complete(engine, self, task);
  });
}

void RemoteConfig::FetchComplete(FetchTask fetchTask) {
  fetch_complete(engine(), Ref<RemoteConfig>(this), fetchTask);
}

void RemoteConfig::fetch_complete(Engine& engine, Ref<RemoteConfig> self, FetchTask fetchTask) {
  Log& log = engine.log();
  if (!fetchTask.completed) {
    log.info("Data is still fetching");
    return;
  }
  RemoteConfigService* service = engine.services().remote_config;
  // A completed task may still have failed, so the outcome is taken from the service's status.
  if (service == nullptr || service->last_fetch_status() != LastFetchStatus::Success) {
    log.error("done");
    return;
  }
  service->activate([&engine, self] { apply(engine, self); });
}

void RemoteConfig::apply(Engine& engine, Ref<RemoteConfig> self) {
  // The switches come first, because both paths below read ConsentMessage.
  apply_switches(engine);
  if (RemoteConfig* c = self.get()) {
    c->apply_to_scene();
    return;
  }
  // The scene is gone, and with it the container and the consent flow; the ad manager is not.
  if (!switches(engine).ConsentMessage)
    if (AdsManager* ads = find_ads_manager()) ads->InitializationofADS();
}

void RemoteConfig::apply_switches(Engine& engine) {
  Log& log = engine.log();
  RemoteSwitches& s = switches(engine);
  const RemoteConfigService* service = engine.services().remote_config;
  if (service == nullptr) return;
  // A key missing from the answer leaves its switch as it was. An unknown key is logged and then
  // ignored.
  for (const auto& [key, value] : service->all_values()) {
    log.info("key :" + key);
    const std::optional<bool> reading = boolean_reading(value);
    if (!reading) {
      // The service's reading would fail here; this key is skipped, the others still apply.
      log.error("Value of key " + key + " is not a boolean: \"" + value +
                "\"; its switch is unchanged");
      continue;
    }
    log.info(std::string("Value :") + (*reading ? "True" : "False"));
    if (bool* target = switch_for(s, key)) *target = *reading;
  }
}

void RemoteConfig::apply_to_scene() {
  const RemoteSwitches& s = switches(engine());
  // The container is only ever turned on here; a false switch leaves it in the state the scene
  // gave it.
  if (s.CP_small) {
    if (Object* canvas = engine().find("Canvas"))
      if (Object* container = canvas->find_child("ParentCrossPromo")) container->set_active(true);
  }
  // With consent on, this path does not initialise the ads itself, hence the return before that
  // call.
  if (s.ConsentMessage) {
    if (ManageConsent* consent = object().get<ManageConsent>()) consent->set_enabled(true);
    return;
  }
  if (AdsManager* ads = find_ads_manager()) ads->InitializationofADS();
}

}  // namespace gb
