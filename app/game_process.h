#pragma once
// One process of the game: the engine with its services, started on "MainMenu".
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "content/game_content.h"
#include "platform/engine.h"
#include "platform/headless/headless_ad_sdk.h"
#include "platform/headless/headless_analytics.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/headless_consent_sdk.h"
#include "platform/headless/headless_native_bridge.h"
#include "platform/headless/headless_remote_config.h"
#include "platform/headless/headless_second_ad_sdk.h"
#include "platform/headless/simulated_network.h"
#include "platform/headless/store.h"

namespace gb {

struct ProcessOptions {
  std::uint32_t seed = 0;
  // What the networks and the device answer; the process keeps its own default when empty.
  // It must outlive the process.
  SimulatedNetwork* network = nullptr;
  std::function<void(const TraceLine&)> trace;  // every trace line as it happens
  TraceLines* lines = nullptr;                  // where the log keeps its lines, when not in itself
};

class GameProcess {
 public:
  // `store` and `content` must outlive the process.
  GameProcess(Store& store, const GameContent& content, ProcessOptions options);
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;
  ~GameProcess();

  Engine& engine() { return *engine_; }
  HeadlessApplication& application() { return application_; }
  HeadlessAdSdk& ad_sdk() { return ad_sdk_; }
  HeadlessSecondAdSdk& second_ad_sdk() { return second_ad_sdk_; }
  HeadlessConsentSdk& consent_sdk() { return consent_sdk_; }
  SimulatedNetwork& network() { return *network_; }
  Store& store() { return store_; }

  void frame(double dt) { engine_->frame(dt); }

 private:
  // Writes to the store go through here so the trace sees them.
  class TracingStore : public Settings {
   public:
    TracingStore(Store& store, Log*& log) : store_(store), log_(log) {}
    std::int32_t get_int(std::string_view key, std::int32_t fallback) override {
      return store_.get_int(key, fallback);
    }
    using Settings::get_int;
    void set_int(std::string_view key, std::int32_t value) override;
    void delete_all() override;

   protected:
    // A bound key reads the store's own value: writes here reach it, and so do the store's.
    const BoundValue& on_bound(std::string_view name) override { return store_.bound_value(name); }

   private:
    Store& store_;
    Log*& log_;
  };

  Store& store_;
  Log* log_ = nullptr;
  TracingStore tracing_store_;
  HeadlessApplication application_;
  SimulatedNetwork own_network_;
  SimulatedNetwork* network_;
  // The SDKs go after the engine: its objects may still hold their ads.
  HeadlessAdSdk ad_sdk_;
  HeadlessConsentSdk consent_sdk_;
  HeadlessSecondAdSdk second_ad_sdk_;
  HeadlessAnalytics analytics_;
  HeadlessRemoteConfig remote_config_;
  HeadlessNativeBridge native_bridge_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace gb
