#pragma once
// The primary ad network as the game sees it: initialisation, banner views and the four
// full-screen kinds. A device build puts the network's own library behind this header; every
// callback and event arrives on the main thread once main-thread delivery is on.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/event.h"

namespace gb {

// The network's screen anchors.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
// "top", "bottom-left": as scripts write them.
std::string_view ad_position_name(AdPosition position);

struct AdSize {
  int width = 0;
  int height = 0;
  static constexpr AdSize banner() { return {320, 50}; }
  static constexpr AdSize medium_rectangle() { return {300, 250}; }
};

struct AdRequest {
  std::vector<std::string> keywords;
};

struct AdError {
  int code = 0;
  std::string message;
  // The error as its text form reads.
  std::string str() const;
};

struct AdValue {
  std::int64_t value = 0;
  std::string currency_code;
};

struct Reward {
  std::string type;
  double amount = 0;
};

enum class AppState { Background, Foreground };
std::string_view app_state_name(AppState state);

enum class ScreenOrientation { LandscapeLeft, LandscapeRight, Portrait };

// Events that every ad raises; handlers attach with subscribe and stay for the ad's life.
struct AdEvents {
  Event<const AdValue&> paid;
  Event<> impression_recorded;
  Event<> clicked;
  Event<> full_screen_opened;
  Event<> full_screen_closed;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void load(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void set_position(AdPosition position) = 0;
  virtual void destroy() = 0;
  virtual std::string response_info() const = 0;

  AdEvents events;
  Event<> loaded;
  Event<const AdError&> failed_to_load;
};

class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  // False once the ad has been shown or destroyed.
  virtual bool can_show() const = 0;
  virtual void destroy() = 0;
  virtual std::string response_info() const = 0;

  AdEvents events;
  Event<const AdError&> failed_to_open;
};

class InterstitialAd : public FullScreenAd {
 public:
  virtual void show() = 0;
};

using RewardCallback = std::function<void(const Reward&)>;

class RewardedAd : public FullScreenAd {
 public:
  virtual void show(RewardCallback on_reward) = 0;
};

class RewardedInterstitialAd : public FullScreenAd {
 public:
  virtual void show(RewardCallback on_reward) = 0;
};

class AppOpenAd : public FullScreenAd {
 public:
  virtual void show() = 0;
};

// A load answers with an ad, or with an error (the ad is empty then).
template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)>;

class AdSdk {
 public:
  virtual ~AdSdk() = default;
  virtual void initialize(std::function<void()> on_complete) = 0;
  // Whether ad events are raised on the main thread.
  virtual void set_main_thread_delivery(bool on) = 0;

  virtual std::unique_ptr<BannerView> create_banner(const std::string& unit, AdSize size,
                                                    AdPosition position) = 0;
  virtual void load_interstitial(const std::string& unit, const AdRequest& request,
                                 LoadCallback<InterstitialAd> done) = 0;
  virtual void load_rewarded(const std::string& unit, const AdRequest& request,
                             LoadCallback<RewardedAd> done) = 0;
  virtual void load_rewarded_interstitial(const std::string& unit, const AdRequest& request,
                                          LoadCallback<RewardedInterstitialAd> done) = 0;
  virtual void load_app_open(const std::string& unit, ScreenOrientation orientation,
                             const AdRequest& request, LoadCallback<AppOpenAd> done) = 0;

  // The app's move to the background or back to the foreground.
  virtual Event<AppState>& app_state_changed() = 0;
};

}  // namespace gb
