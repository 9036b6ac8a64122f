/*
 * Wires one engine to headless services, a store and a simulated network, then starts its first
 * scene. Game writes to the store pass through TracingStore, which forwards them and then logs
 * them. It holds a reference to the log_ pointer, which stays null until the engine exists, so a
 * write before that goes through untraced. Log sinks and the build list are set before the first
 * scene loads, so its start is traced too.
 */
#include "app/game_process.h"

#include "platform/input.h"
#include "scenes/build_list.h"

namespace gb {

void GameProcess::TracingStore::set_int(std::string_view key, std::int32_t value) {
  store_.set_int(key, value);
  if (log_) log_->write(TraceKind::StoredWrite, std::string(key) + " = " + std::to_string(value));
}

void GameProcess::TracingStore::delete_all() {
  store_.delete_all();
  if (log_) log_->write(TraceKind::StoredWrite, "every key deleted");
}

GameProcess::GameProcess(Store& store, const GameContent& content, ProcessOptions options)
    : store_(store),
      tracing_store_(store, log_),
      application_(nullptr, content.info.product_name, options.seed),
      network_(options.network ? options.network : &own_network_),
      ad_sdk_(*network_),
      consent_sdk_(*network_),
      second_ad_sdk_(*network_),
      remote_config_(*network_) {
  EngineServices services{&tracing_store_, &application_};
  services.ads = &ad_sdk_;
  services.consent = &consent_sdk_;
  services.second_ads = &second_ad_sdk_;
  services.analytics = &analytics_;
  services.remote_config = &remote_config_;
  services.native_bridge = &native_bridge_;
  engine_ = std::make_unique<Engine>(services);
  for (HeadlessService* s : std::initializer_list<HeadlessService*>{
           &ad_sdk_, &consent_sdk_, &second_ad_sdk_, &analytics_, &remote_config_, &native_bridge_})
    s->bind(*engine_);
  Engine* engine = engine_.get();
  const SimulatedNetwork* network = network_;
  // The lambda reads the network at each call, so a later change of clock_offset moves the game's
  // time at once.
  application_.set_clock([engine, network] {
    return network->clock_start + network->clock_offset + engine->unscaled_time();
  });
  // A full-screen ad of either network covers the game's controls, as on a device.
  engine_->input().set_screen_cover([this]() -> std::optional<std::string> {
    if (const std::optional<AdKind> kind = ad_sdk_.on_screen())
      return std::string(ad_kind_name(*kind)) + " ad";
    if (second_ad_sdk_.on_screen() != nullptr) return std::string("second-network ad");
    return std::nullopt;
  });
  log_ = &engine_->log();
  application_.set_log(log_);
  if (options.lines != nullptr) log_->keep_in(*options.lines);
  if (options.trace) log_->set_sink(std::move(options.trace));
  engine_->set_build_list(build_list(content));
  engine_->load_first_scene();
}

GameProcess::~GameProcess() {
  // The engine goes while the services it points to still exist; log_, which came from it, is then
  // cleared.
  engine_.reset();
  log_ = nullptr;
}

}  // namespace gb
