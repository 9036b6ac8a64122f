#pragma once
// The primary ad network of a headless run: loads answer after the unit's latency as the
// simulated network says, a shown ad raises its events on the frame loop, and everything the
// game asked for is written to the trace ("ad request interstitial UNIT").
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless_services.h"
#include "platform/headless/simulated_network.h"
#include "platform/sdk/ad_sdk.h"

namespace gb {

enum class AdKind { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
// "interstitial", "rewarded-interstitial": as scripts write them.
std::string_view ad_kind_name(AdKind kind);

// What scripts see of a banner view.
struct BannerState {
  std::string unit;
  AdSize size;
  AdPosition position = AdPosition::Top;
  bool shown = false;
  bool loaded = false;
  bool destroyed = false;
};

class HeadlessAdSdk : public AdSdk, public HeadlessService {
 public:
  explicit HeadlessAdSdk(const SimulatedNetwork& network);
  ~HeadlessAdSdk() override;
  void initialize(std::function<void()> on_complete) override;
  void set_main_thread_delivery(bool on) override { main_thread_ = on; }
  std::unique_ptr<BannerView> create_banner(const std::string& unit, AdSize size,
                                            AdPosition position) override;
  void load_interstitial(const std::string& unit, const AdRequest& request,
                         LoadCallback<InterstitialAd> done) override;
  void load_rewarded(const std::string& unit, const AdRequest& request,
                     LoadCallback<RewardedAd> done) override;
  void load_rewarded_interstitial(const std::string& unit, const AdRequest& request,
                                  LoadCallback<RewardedInterstitialAd> done) override;
  void load_app_open(const std::string& unit, ScreenOrientation orientation,
                     const AdRequest& request, LoadCallback<AppOpenAd> done) override;
  Event<AppState>& app_state_changed() override { return app_state_; }

  // --- The device and the scripts ---
  void set_app_state(AppState state);
  bool initialized() const { return initialized_; }
  bool main_thread_delivery() const { return main_thread_; }
  // The newest banner view of that size that has not been destroyed, or nullptr.
  const BannerState* live_banner(AdSize size) const;
  // How many banner views of that size are on screen (an orphaned one counts too).
  int banners_on_screen(AdSize size) const;
  // The full-screen ad on screen, if any.
  std::optional<AdKind> on_screen() const;
  const std::string* on_screen_unit() const;
  // What the network holds for one unit of a full-screen kind, as the slot checks read it:
  // a load of it has not been answered yet; the newest answer was a failure; an ad of it
  // that the game still holds can show.
  bool loading(AdKind kind, const std::string& unit) const;
  bool last_load_failed(AdKind kind, const std::string& unit) const;
  bool holds_ready(AdKind kind, const std::string& unit) const;
  // Events of the ad on screen, or of the shown banner when none is (the small one first);
  // false when nothing is on screen to take them.
  bool impression();
  bool click();
  bool paid(std::int64_t value, const std::string& currency);
  // Only a full-screen ad takes these; false when none is on screen.
  bool reward();
  bool close();
  bool fail_open(const std::string& text);
  // Every request the game made, with the keywords it carried.
  const std::vector<std::pair<std::string, AdRequest>>& requests() const { return requests_; }

  class Banner;
  class FullScreen;

 private:
  friend class Banner;
  friend class FullScreen;
  template <class Ad, class Impl>
  void load(AdKind kind, const std::string& unit, const AdRequest& request, LoadCallback<Ad> done);
  void trace(const std::string& text) { HeadlessService::trace(TraceKind::Ad, text); }
  Banner* shown_banner() const;
  // The loads of one unit of a full-screen kind.
  struct UnitLoads {
    std::uint64_t unanswered = 0;
    bool last_failed = false;
  };
  using UnitKey = std::pair<AdKind, std::string>;
  const UnitLoads* loads_of(AdKind kind, const std::string& unit) const;
  // Raises an event of the full-screen ad on screen, else of the shown banner, on the next
  // frame; false when neither is there.
  bool raise_on_screen(std::function<void(AdEvents&)> event);

  const SimulatedNetwork& network_;
  bool main_thread_ = false;
  bool initialized_ = false;
  Event<AppState> app_state_;
  std::vector<Banner*> banners_;  // live views, oldest first
  // Views the game let go of without destroying them: they stay where they were.
  std::vector<BannerState> orphans_;
  FullScreen* on_screen_ = nullptr;
  std::vector<FullScreen*> full_screens_;  // every full-screen ad that still lives
  std::map<UnitKey, UnitLoads> unit_loads_;
  std::vector<std::pair<std::string, AdRequest>> requests_;
};

}  // namespace gb
