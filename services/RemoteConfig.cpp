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

bool* RemoteConfig::switch_for(RemoteSwitches& s, std::string_view key) {
  if (key == "banner") return &s.Banner;
  if (key == "interstitial") return &s.Interstitial;
  if (key == "mediumbanner") return &s.MediumBanner;
  if (key == "rewarded") return &s.Rewarded;
  if (key == "rewarded_interstitial") return &s.Rewarded_Interstitial;
  if (key == "cp_small") return &s.CP_small;
  if (key == "cp_big") return &s.CP_big;
  if (key == "appopen") return &s.AppOpenAd;
  if (key == "consent_message") return &s.ConsentMessage;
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
  // A zero cache expiration: values always come from the server.
  service->fetch(0.0, [self = Ref<RemoteConfig>(this)](FetchTask task) {
    if (RemoteConfig* c = self.get()) c->FetchComplete(task);
  });
}

void RemoteConfig::FetchComplete(FetchTask fetchTask) {
  Log& log = engine().log();
  if (!fetchTask.completed) {
    log.info("Data is still fetching");
    return;
  }
  RemoteConfigService* service = engine().services().remote_config;
  if (service == nullptr || service->last_fetch_status() != LastFetchStatus::Success) {
    log.error("done");
    return;
  }
  service->activate([self = Ref<RemoteConfig>(this)] {
    if (RemoteConfig* c = self.get()) c->apply();
  });
}

void RemoteConfig::apply() {
  Log& log = engine().log();
  RemoteSwitches& s = switches();
  for (const auto& [key, value] : engine().services().remote_config->all_values()) {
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
  if (s.CP_small) {
    if (Object* canvas = engine().find("Canvas"))
      if (Object* container = canvas->find_child("ParentCrossPromo")) container->set_active(true);
  }
  if (s.ConsentMessage) {
    if (ManageConsent* consent = object().get<ManageConsent>()) consent->set_enabled(true);
    return;
  }
  if (AdsManager* ads = find_ads_manager()) ads->InitializationofADS();
}

}  // namespace gb
