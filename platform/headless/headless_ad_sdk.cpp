/*
 * Plays an ad network in memory: a request or show writes a trace line, and its outcome is posted
 * as a later step that raises the callbacks. Banner views and full-screen ads put raw pointers to
 * themselves in the SDK's lists and take them out in their destructors, which is how the script
 * queries find them. A posted ad step may outlive its ad, so it holds a weak pointer and does
 * nothing once the ad is gone. The on_screen_ pointer names the one full-screen ad that takes
 * rewards, closing and open failures.
 */
#include "platform/headless/headless_ad_sdk.h"

#include <algorithm>

namespace gb {

std::string_view ad_kind_name(AdKind kind) {
  switch (kind) {
    case AdKind::Banner:
      return "banner";
    case AdKind::Interstitial:
      return "interstitial";
    case AdKind::Rewarded:
      return "rewarded";
    case AdKind::RewardedInterstitial:
      return "rewarded-interstitial";
    case AdKind::AppOpen:
      return "app-open";
  }
  return "?";
}

namespace {

std::string response_of(const std::string& unit) {
  return "{ adUnit: " + unit + " }";
}

// Call this only after ruling out Fill. NoFill gets code 3 and a fixed text, so the unit's own
// error_text matters only for other failures, which get code 0.
AdError error_of(const UnitAnswer& a) {
  if (a.answer == FillAnswer::NoFill) return {3, "No fill."};
  return {0, a.error_text};
}

bool same_size(AdSize a, AdSize b) {
  return a.width == b.width && a.height == b.height;
}

}  // namespace

// --- Banner views ---

class HeadlessAdSdk::Banner : public BannerView {
 public:
  Banner(HeadlessAdSdk& sdk, const std::string& unit, AdSize size, AdPosition position)
      : sdk_(sdk), sdk_alive_(sdk.alive_token()) {
    state.unit = unit;
    state.size = size;
    state.position = position;
    // Appending keeps the list oldest first, which live_banner relies on when it walks backwards
    // to find the newest.
    sdk_.banners_.push_back(this);
  }
  ~Banner() override {
    // When the SDK was destroyed first, sdk_ dangles, so this test must come before any use of it.
    if (sdk_alive_.expired()) return;
    std::erase(sdk_.banners_, this);
    // A view dropped while shown leaves a copy of its state behind, so banners_on_screen still
    // counts it. One that was hidden or destroyed first leaves nothing.
    if (!state.destroyed && state.shown) sdk_.orphans_.push_back(state);
  }

  void load(const AdRequest& request) override {
    sdk_.requests_.emplace_back(state.unit, request);
    sdk_.trace("request banner " + state.unit);
    // The answer is fixed when the request is made; changing the network's settings during the
    // latency does not alter a load already under way.
    const UnitAnswer answer = sdk_.network_.answer_for(state.unit);
    ++load_serial_;
    sdk_.post(answer.latency,
              [this, alive = std::weak_ptr<bool>(alive_), answer, serial = load_serial_] {
                // Only the newest load may answer: with two in flight, the first carries serial 1,
                // finds load_serial_ at 2 and is dropped. The alive test stays first because the
                // others read members of this view.
                if (alive.expired() || state.destroyed || serial != load_serial_) return;
                answered(answer);
              });
  }
  void show() override {
    if (state.destroyed) return;
    if (!state.shown) sdk_.trace("shown banner " + state.unit + " at " + position_text());
    state.shown = true;
    // Showing and loading can happen in either order, so both paths try to record the impression.
    record_impression_if_seen();
  }
  void hide() override {
    if (state.destroyed) return;
    if (state.shown) sdk_.trace("hidden banner " + state.unit);
    state.shown = false;
  }
  void set_position(AdPosition position) override {
    if (state.destroyed) return;
    if (state.shown && position != state.position)
      sdk_.trace("moved banner " + state.unit + " to " + std::string(ad_position_name(position)));
    // Stored even while hidden, so that the next show uses the new place.
    state.position = position;
  }
  void destroy() override {
    if (state.destroyed) return;
    // The view stays in the SDK's list until its destructor runs, so code that walks the list has
    // to test this flag. Clearing shown also keeps the destructor from leaving an orphan.
    state.destroyed = true;
    state.shown = false;
    sdk_.trace("destroyed banner " + state.unit);
  }
  std::string response_info() const override { return response_of(state.unit); }

  // Delivered on the frame loop, as the network raises it.
  void raise_later(std::function<void(Banner&)> event) {
    sdk_.post(0.0, [this, alive = std::weak_ptr<bool>(alive_), event = std::move(event)] {
      if (!alive.expired() && !state.destroyed) event(*this);
    });
  }

  BannerState state;

 private:
  std::string position_text() const { return std::string(ad_position_name(state.position)); }

  void answered(const UnitAnswer& answer) {
    // A failed reload leaves loaded and impressed_ untouched, so an ad from an earlier load still
    // counts as present.
    if (answer.answer != FillAnswer::Fill) {
      const AdError error = error_of(answer);
      sdk_.trace("failed banner " + state.unit + ": " + error.str());
      failed_to_load.raise(error);
      return;
    }
    state.loaded = true;
    // A new fill is a new ad, so a banner that stays shown across a reload records a second
    // impression.
    impressed_ = false;
    sdk_.trace("loaded banner " + state.unit);
    loaded.raise();
    record_impression_if_seen();
  }

  // A loaded ad counts one impression the first time it is on screen.
  void record_impression_if_seen() {
    // With auto_play off nothing is recorded here, and impressions come from the scripts through
    // impression().
    if (!sdk_.network_.auto_play || !state.shown || !state.loaded || impressed_) return;
    impressed_ = true;
    raise_later([](Banner& b) { b.events.impression_recorded.raise(); });
  }

  HeadlessAdSdk& sdk_;
  std::weak_ptr<bool> sdk_alive_;
  // Only the view owns this pointer, so the weak copies in posted steps expire when the view is
  // destroyed.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool impressed_ = false;
  std::uint64_t load_serial_ = 0;
};

// --- Full-screen ads ---

class HeadlessAdSdk::FullScreen {
 public:
  FullScreen(HeadlessAdSdk& sdk, AdKind kind, std::string unit, FullScreenAd& face)
      : sdk_(sdk), sdk_alive_(sdk.alive_token()), kind_(kind), unit_(std::move(unit)), face_(face) {
    sdk_.full_screens_.push_back(this);
  }
  virtual ~FullScreen() {
    if (sdk_alive_.expired()) return;
    // An ad released while showing must free the screen, or on_screen_ would dangle and later
    // shows would be refused. No closed event is raised on this path.
    if (sdk_.on_screen_ == this) sdk_.on_screen_ = nullptr;
    std::erase(sdk_.full_screens_, this);
  }

  // An ad can be shown once: shown_ is not reset by closing or by failed_open.
  bool showable() const { return !shown_ && !destroyed_; }
  void destroy_ad() {
    if (destroyed_) return;
    destroyed_ = true;
    if (sdk_.on_screen_ == this) sdk_.on_screen_ = nullptr;
    sdk_.trace("destroyed " + name());
  }
  void show_ad(std::weak_ptr<void> self, RewardCallback on_reward) {
    if (!showable()) return;
    // Must be set before the busy check, because later() copies self_ into its step; with an empty
    // self_ the failure event would be dropped.
    self_ = std::move(self);
    // One full-screen ad at a time: a show over another fails to open and leaves this ad
    // unused, so the one on screen still closes.
    if (sdk_.on_screen_ != nullptr) {
      const AdError busy{0, "An ad is already showing."};
      sdk_.trace("failed-open " + name() + ": " + busy.str());
      later(0.0, [busy](FullScreen& ad) { ad.face_.failed_to_open.raise(busy); });
      return;
    }
    shown_ = true;
    on_reward_ = std::move(on_reward);
    sdk_.on_screen_ = this;
    sdk_.trace("shown " + name());
    // The opened event is posted rather than raised inside show, so the caller's show returns
    // before its handlers run.
    later(0.0, [](FullScreen& ad) {
      ad.face_.events.full_screen_opened.raise();
      if (ad.sdk_.network_.auto_play) ad.face_.events.impression_recorded.raise();
    });
    // Without auto_play the ad holds the screen until a script closes or fails it, or the game
    // destroys or releases it.
    if (!sdk_.network_.auto_play) return;
    later(sdk_.network_.ad_duration, [](FullScreen& ad) {
      // A script may have closed the ad before its duration ran out. closed() checks this itself
      // but earn() does not, so without this line a closed ad could still pay a reward.
      if (!ad.on_screen()) return;
      // The reward comes before the closed event, so a close handler can already tell whether it
      // was earned.
      ad.earn();
      ad.closed();
    });
  }

  bool on_screen() const { return sdk_.on_screen_ == this; }
  AdKind kind() const { return kind_; }
  const std::string& unit() const { return unit_; }
  std::string name() const { return std::string(ad_kind_name(kind_)) + " " + unit_; }
  FullScreenAd& face() { return face_; }

  // Runs on the frame loop while the ad lives.
  void later(double delay, std::function<void(FullScreen&)> step) {
    sdk_.post(delay, [this, self = self_, step = std::move(step)] {
      // Holding a strong reference during the step keeps the ad alive even if a handler releases
      // the game's last one.
      const std::shared_ptr<void> keep = self.lock();
      if (keep) step(*this);
    });
  }
  void earn() {
    // Pays at most once per ad, whether the duration or a script asks first. Kinds shown with an
    // empty callback never pay.
    if (!on_reward_ || rewarded_) return;
    rewarded_ = true;
    on_reward_(Reward{"Reward", 1});
  }
  void closed() {
    if (!on_screen()) return;
    // Freed before the event is raised, so a close handler can show the next ad straight away.
    sdk_.on_screen_ = nullptr;
    sdk_.trace("hidden " + name());
    face_.events.full_screen_closed.raise();
  }
  void failed_open(const AdError& error) {
    if (!on_screen()) return;
    sdk_.on_screen_ = nullptr;
    sdk_.trace("failed-open " + name() + ": " + error.str());
    face_.failed_to_open.raise(error);
  }

 private:
  HeadlessAdSdk& sdk_;
  std::weak_ptr<bool> sdk_alive_;
  AdKind kind_;
  std::string unit_;
  FullScreenAd& face_;
  std::weak_ptr<void> self_;
  RewardCallback on_reward_;
  bool shown_ = false;
  bool destroyed_ = false;
  bool rewarded_ = false;
};

namespace {

// Joins a public ad interface to the shared full-screen logic. The object passes itself as the
// face, so events raised by FullScreen reach the handlers the game attached to the interface.
template <class Base>
class HeadlessFullScreenAd : public Base, public HeadlessAdSdk::FullScreen {
 public:
  HeadlessFullScreenAd(HeadlessAdSdk& sdk, AdKind kind, const std::string& unit)
      : FullScreen(sdk, kind, unit, *this) {}
  bool can_show() const override { return showable(); }
  void destroy() override { destroy_ad(); }
  std::string response_info() const override { return response_of(unit()); }
  std::weak_ptr<void> self;  // set by the network when it hands the ad out
};

class HeadlessInterstitial : public HeadlessFullScreenAd<InterstitialAd> {
 public:
  using HeadlessFullScreenAd::HeadlessFullScreenAd;
  void show() override { show_ad(self, {}); }
};

class HeadlessRewarded : public HeadlessFullScreenAd<RewardedAd> {
 public:
  using HeadlessFullScreenAd::HeadlessFullScreenAd;
  void show(RewardCallback on_reward) override { show_ad(self, std::move(on_reward)); }
};

class HeadlessRewardedInterstitial : public HeadlessFullScreenAd<RewardedInterstitialAd> {
 public:
  using HeadlessFullScreenAd::HeadlessFullScreenAd;
  void show(RewardCallback on_reward) override { show_ad(self, std::move(on_reward)); }
};

class HeadlessAppOpen : public HeadlessFullScreenAd<AppOpenAd> {
 public:
  using HeadlessFullScreenAd::HeadlessFullScreenAd;
  void show() override { show_ad(self, {}); }
};

}  // namespace

// --- The network ---

HeadlessAdSdk::HeadlessAdSdk(const SimulatedNetwork& network) : network_(network) {}

HeadlessAdSdk::~HeadlessAdSdk() = default;

void HeadlessAdSdk::initialize(std::function<void()> on_complete) {
  trace("initialize");
  post(network_.all.latency, [this, on_complete = std::move(on_complete)] {
    // Set before the callback, so code run from it already sees initialized() as true.
    initialized_ = true;
    trace("initialized");
    if (on_complete) on_complete();
  });
}

std::unique_ptr<BannerView> HeadlessAdSdk::create_banner(const std::string& unit, AdSize size,
                                                         AdPosition position) {
  return std::make_unique<Banner>(*this, unit, size, position);
}

// Shared by the full-screen kinds: Ad is the interface the game receives and Impl the class built
// for it. Unlike a banner's, overlapping loads are all answered. With two pending, unanswered is
// 2; after the first fails it is 1 with last_failed true, so loading() and last_load_failed() both
// hold until the second answer.
template <class Ad, class Impl>
void HeadlessAdSdk::load(AdKind kind, const std::string& unit, const AdRequest& request,
                         LoadCallback<Ad> done) {
  requests_.emplace_back(unit, request);
  const std::string name = std::string(ad_kind_name(kind)) + " " + unit;
  trace("request " + name);
  const UnitAnswer answer = network_.answer_for(unit);
  ++unit_loads_[{kind, unit}].unanswered;
  post(answer.latency, [this, kind, unit, name, answer, done = std::move(done)] {
    UnitLoads& loads = unit_loads_[{kind, unit}];
    --loads.unanswered;
    loads.last_failed = answer.answer != FillAnswer::Fill;
    if (answer.answer != FillAnswer::Fill) {
      const AdError error = error_of(answer);
      trace("failed " + name + ": " + error.str());
      if (done) done(nullptr, error);
      return;
    }
    // Nothing here keeps the ad beyond this step. If done is empty or does not keep the pointer,
    // the ad is destroyed at once and holds_ready no longer finds it.
    auto ad = std::make_shared<Impl>(*this, kind, unit);
    // Has to be set before done runs, since the callback may show the ad immediately. It is a weak
    // pointer, so the ad does not keep itself alive.
    ad->self = ad;
    trace("loaded " + name);
    if (done) done(ad, std::nullopt);
  });
}

void HeadlessAdSdk::load_interstitial(const std::string& unit, const AdRequest& request,
                                      LoadCallback<InterstitialAd> done) {
  load<InterstitialAd, HeadlessInterstitial>(AdKind::Interstitial, unit, request, std::move(done));
}
void HeadlessAdSdk::load_rewarded(const std::string& unit, const AdRequest& request,
                                  LoadCallback<RewardedAd> done) {
  load<RewardedAd, HeadlessRewarded>(AdKind::Rewarded, unit, request, std::move(done));
}
void HeadlessAdSdk::load_rewarded_interstitial(const std::string& unit, const AdRequest& request,
                                               LoadCallback<RewardedInterstitialAd> done) {
  load<RewardedInterstitialAd, HeadlessRewardedInterstitial>(AdKind::RewardedInterstitial, unit,
                                                             request, std::move(done));
}
void HeadlessAdSdk::load_app_open(const std::string& unit, ScreenOrientation,
                                  const AdRequest& request, LoadCallback<AppOpenAd> done) {
  load<AppOpenAd, HeadlessAppOpen>(AdKind::AppOpen, unit, request, std::move(done));
}

void HeadlessAdSdk::set_app_state(AppState state) {
  post(0.0, [this, state] { app_state_.raise(state); });
}

// The result points into the view itself and is valid only while that view lives.
const BannerState* HeadlessAdSdk::live_banner(AdSize size) const {
  for (auto it = banners_.rbegin(); it != banners_.rend(); ++it)
    if (same_size((*it)->state.size, size) && !(*it)->state.destroyed) return &(*it)->state;
  return nullptr;
}

int HeadlessAdSdk::banners_on_screen(AdSize size) const {
  int n = 0;
  for (const BannerState& o : orphans_)
    if (same_size(o.size, size)) ++n;
  for (const Banner* b : banners_)
    if (same_size(b->state.size, size) && b->state.shown && !b->state.destroyed) ++n;
  return n;
}

std::optional<AdKind> HeadlessAdSdk::on_screen() const {
  if (on_screen_ == nullptr) return std::nullopt;
  return on_screen_->kind();
}

const std::string* HeadlessAdSdk::on_screen_unit() const {
  return on_screen_ ? &on_screen_->unit() : nullptr;
}

const HeadlessAdSdk::UnitLoads* HeadlessAdSdk::loads_of(AdKind kind,
                                                        const std::string& unit) const {
  // Uses find so that a query adds no entry; a unit never requested reads as neither loading nor
  // failed.
  const auto found = unit_loads_.find({kind, unit});
  return found == unit_loads_.end() ? nullptr : &found->second;
}

bool HeadlessAdSdk::loading(AdKind kind, const std::string& unit) const {
  const UnitLoads* loads = loads_of(kind, unit);
  return loads != nullptr && loads->unanswered > 0;
}

bool HeadlessAdSdk::last_load_failed(AdKind kind, const std::string& unit) const {
  const UnitLoads* loads = loads_of(kind, unit);
  return loads != nullptr && loads->last_failed;
}

bool HeadlessAdSdk::holds_ready(AdKind kind, const std::string& unit) const {
  return std::ranges::any_of(full_screens_, [&](const FullScreen* ad) {
    // An ad refused because another was showing is still showable, so it counts as ready.
    return ad->kind() == kind && ad->unit() == unit && ad->showable();
  });
}

HeadlessAdSdk::Banner* HeadlessAdSdk::shown_banner() const {
  Banner* medium = nullptr;
  for (Banner* b : banners_) {
    if (!b->state.shown || b->state.destroyed) continue;
    if (same_size(b->state.size, AdSize::banner())) return b;
    // Remembers the oldest shown banner of another size, used only if no standard-size one turns
    // up in the rest of the list.
    if (medium == nullptr) medium = b;
  }
  return medium;
}

// The target is chosen now but the event is raised in a later step, so true means an ad was there
// to take it, not that a handler ran.
bool HeadlessAdSdk::raise_on_screen(std::function<void(AdEvents&)> event) {
  if (on_screen_ != nullptr) {
    on_screen_->later(0.0, [event](FullScreen& ad) { event(ad.face().events); });
    return true;
  }
  Banner* b = shown_banner();
  if (b == nullptr) return false;
  b->raise_later([event](Banner& banner) { event(banner.events); });
  return true;
}

bool HeadlessAdSdk::impression() {
  return raise_on_screen([](AdEvents& e) { e.impression_recorded.raise(); });
}

bool HeadlessAdSdk::click() {
  return raise_on_screen([](AdEvents& e) { e.clicked.raise(); });
}

bool HeadlessAdSdk::paid(std::int64_t value, const std::string& currency) {
  return raise_on_screen([v = AdValue{value, currency}](AdEvents& e) { e.paid.raise(v); });
}

bool HeadlessAdSdk::reward() {
  if (on_screen_ == nullptr) return false;
  // True is returned even for an ad that has no reward callback or has already paid; earn() then
  // does nothing.
  on_screen_->later(0.0, [](FullScreen& ad) { ad.earn(); });
  return true;
}

bool HeadlessAdSdk::close() {
  if (on_screen_ == nullptr) return false;
  on_screen_->later(0.0, [](FullScreen& ad) { ad.closed(); });
  return true;
}

bool HeadlessAdSdk::fail_open(const std::string& text) {
  if (on_screen_ == nullptr) return false;
  const AdError error{0, text};
  on_screen_->later(0.0, [error](FullScreen& ad) { ad.failed_open(error); });
  return true;
}

}  // namespace gb
