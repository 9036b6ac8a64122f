/*
 * Runs the banners and the three full-screen ad kinds of the primary network, and pays out earned
 * rewards. start() picks the ad-unit ids and requests everything at once; banners are loaded
 * hidden and wait for a show call. Each full-screen kind goes through a failover chain over three
 * slots, whose ads are held in this component's shared pointers. A show takes the first ready slot
 * and attaches handlers that reload the kind after the ad closes or fails to open. With no slot
 * ready, interstitial and rewarded shows start a reload and turn to BackupAdManager on the same
 * object.
 */
#include "ads/AdsManager.h"

#include <cmath>
#include <cstdio>

#include "ads/BackupAdManager.h"
#include "ads/failover_chain.h"
#include "core/coins.h"
#include "core/keys.h"
#include "core/messages.h"
#include "core/process_values.h"
#include "platform/engine.h"
#include "platform/wiring.h"

namespace gb {

namespace {

// Seconds that each round of DestroyAndCallAgain() waits before it destroys the small banner.
constexpr double kDestroyLoopSeconds = 15.0;

// The analytics operation that counts an impression ("InterstitialRecieved").
using Impression = std::string_view;

void record_impression(Impression impression) {
  send_to_tagged(tags::kAnalytics, impression);
}

std::string paid_text(std::string_view what, const AdValue& v) {
  return std::string(what) + " paid " + std::to_string(v.value) + " " + v.currency_code + ".";
}

// The logging handlers every shown full-screen ad gets; `what` names the kind in its texts.
void attach_logging(FullScreenAd& ad, std::string what, Impression impression) {
  Log& log = engine().log();
  ad.events.paid.subscribe([&log, what](const AdValue& v) { log.info(paid_text(what, v)); });
  ad.events.impression_recorded.subscribe([&log, what, impression] {
    record_impression(impression);
    log.info(what + " recorded an impression.");
  });
  ad.events.clicked.subscribe([&log, what] { log.info(what + " was clicked."); });
  ad.events.full_screen_opened.subscribe(
      [&log, what] { log.info(what + " full screen content opened."); });
  ad.events.full_screen_closed.subscribe(
      [&log, what] { log.info(what + " full screen content closed."); });
  // This event sits on the ad itself, not in ad.events, and it carries an error, so it is logged
  // as an error where the others are logged as information.
  ad.failed_to_open.subscribe([&log, what](const AdError& e) {
    log.error(what + " failed to open full screen content with error : " + e.str());
  });
}

// The handlers that reload a kind once its shown ad has closed or failed to open.
void attach_reload(FullScreenAd& ad, std::string closed_text, std::string failed_text,
                   std::function<void()> reload) {
  // Closing and failing to open both end in the same `reload`, so a kind is requested again
  // whichever way its show ends. The function is copied into both handlers and therefore must be
  // callable from either one.
  Log& log = engine().log();
  ad.events.full_screen_closed.subscribe([&log, closed_text, reload] {
    log.info(closed_text);
    reload();
  });
  ad.failed_to_open.subscribe([&log, failed_text, reload](const AdError& e) {
    log.error(failed_text + e.str());
    reload();
  });
}

}  // namespace

std::string reward_amount_text(double amount) {
  // Whole amounts print without a decimal point: 1.0 gives "1". The finite check and the 1e15
  // bound come before the cast because converting a NaN, an infinity or an out-of-range double to
  // an integer is undefined behaviour.
  if (std::isfinite(amount) && amount == std::floor(amount) && std::fabs(amount) < 1e15)
    return std::to_string(static_cast<long long>(amount));
  // Fractions and very large values land here: 2.5 gives "2.5" and 1e15 gives "1e+15". With 15
  // significant digits, a sign and a three-digit exponent the text stays well under 32 characters.
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", amount);
  return text;
}

// --- Process-wide values ---

bool& AdsManager::ADSDKINITILIZED(Engine& engine) {
  // The flag lives in the engine's storage for Statics rather than in the component, so it is
  // reached without an AdsManager instance. The overload taking an Engine lets a caller name the
  // engine whose value it wants.
  return engine.statics<Statics>().ADSDKINITILIZED;
}
bool& AdsManager::ADSDKINITILIZED() {
  // The gb:: prefix is needed: inside the class a plain engine() would find the component's own
  // member, which a static method cannot call.
  return ADSDKINITILIZED(gb::engine());
}
AdPosition& AdsManager::CurrentPositionForBanner(Engine& engine) {
  return engine.statics<Statics>().CurrentPositionForBanner;
}
AdPosition& AdsManager::CurrentPositionForBanner() {
  return CurrentPositionForBanner(gb::engine());
}

const Wiring& AdsManager::wiring() const {
  using C = AdsManager;
  // Each entry ties a method to a text name. The text does not follow a rename of the C++ method,
  // so whatever refers to an operation by its text depends on the string staying as it is.
  static constexpr OperationDecl kOperations[] = {
      operation<&C::ShowRewardedInterstitialAd>("ShowRewardedInterstitialAd"),
      operation<&C::LoadADs>("LoadADs"),
      operation<&C::InitializationofADS>("InitializationofADS"),
      operation<&C::LoadAd>("LoadAd"),
      operation<&C::LoadBigBanner>("LoadBigBanner"),
      operation<&C::HideSmallBannerEvent>("HideSmallBannerEvent"),
      operation<&C::HideMediumBanner>("HideMediumBanner"),
      operation<&C::DestroyAd>("DestroyAd"),
      operation<&C::StartBannerChanging>("StartBannerChanging"),
      operation<&C::DestroyandAgainshow>("DestroyandAgainshow"),
      operation<&C::LoadInterstitialAd>("LoadInterstitialAd"),
      operation<&C::LoadRewardedAd>("LoadRewardedAd"),
      operation<&C::LoadRewardedInterstitialAd>("LoadRewardedInterstitialAd"),
      operation<&C::RequestAllRewardedVid>("RequestAllRewardedVid"),
      operation<&C::ShowInterstitialAd>("ShowInterstitialAd"),
      operation<&C::ShowRewardedAd>("ShowRewardedAd"),
      operation<&C::AdrewardHandling>("AdrewardHandling"),
  };
  static constexpr Wiring kWiring{kOperations, {}};
  return kWiring;
}

AdSdk* AdsManager::sdk() const {
  // May be null when no ad service is present, so every user of the result in this class tests it
  // before calling through it.
  return engine().services().ads;
}

AdRequest AdsManager::request() const {
  return AdRequest{{request_keyword}};
}

void AdsManager::start() {
  // The ids must be copied into AD_ID before LoadADs(), because banner creation and the chains'
  // load functions read their units from AD_ID only.
  AD_ID = EnableTestMode ? TestAdIds : AndroidAdIds;
  // This is set before the first request so that it already applies when the first answers arrive.
  // The callbacks change this component's fields without a lock, which relies on delivery on the
  // main thread.
  if (AdSdk* s = sdk()) s->set_main_thread_delivery(true);
  // Ads are requested at once: neither the network's start nor consent is waited for.
  LoadADs();
}

void AdsManager::LoadADs() {
  // Both views are created before the loads, so LoadAd() and LoadBigBanner() normally find them
  // and only load and hide them. Without an SDK the fields stay null and both loads return early.
  CreateBannerView();
  CreateBigBannerView();
  LoadAd();
  LoadBigBanner();
  LoadInterstitialAd();
  LoadRewardedAd();
  LoadRewardedInterstitialAd();
}

void AdsManager::InitializationofADS() {
  AdSdk* s = sdk();
  if (s == nullptr) return;
  // The answer can arrive after this component is gone, so the callback holds a Ref and tests it
  // instead of using a raw `this`. It then goes through m->engine() for both the flag and the log.
  s->initialize([self = Ref<AdsManager>(this)] {
    AdsManager* m = self.get();
    if (m == nullptr) return;
    ADSDKINITILIZED(m->engine()) = true;
    m->engine().log().info("Own Event: inititalized");
  });
}

// --- Banners ---

std::unique_ptr<BannerView> AdsManager::create_banner(AdSize size, AdPosition position,
                                                      std::unique_ptr<BannerView>& field) {
  // A view left in the field would stay on screen with nothing to hide it: it goes first.
  if (field) field->destroy();
  // The caller assigns the result to the same field, which frees the old view object just
  // destroyed. A null result, given when there is no SDK, leaves the field empty, and later loads
  // try to create the view again.
  AdSdk* s = sdk();
  return s ? s->create_banner(AD_ID.AD_BANNER_AD_ID, size, position) : nullptr;
}

void AdsManager::CreateBannerView() {
  SmallBanner = create_banner(AdSize::banner(), AdPosition::Top, SmallBanner);
  // The serial marks a new view, on which no handlers are attached yet. ShowSmallBanner() compares
  // it with small_listened_ to subscribe once per view: the first view has serial 1 against 0, so
  // its first show subscribes and sets 1, and later shows skip it. A recreated view gets 2 and is
  // subscribed afresh.
  ++small_view_serial_;
}

void AdsManager::CreateBigBannerView() {
  MediumBanner = create_banner(AdSize::medium_rectangle(), AdPosition::BottomLeft, MediumBanner);
  ++medium_view_serial_;
}

void AdsManager::LoadAd() {
  // Covers a call after DestroyAd(), which leaves the field null. Creation can fail too, hence the
  // second test below.
  if (!SmallBanner) CreateBannerView();
  const AdRequest r = request();
  engine().log().info("Loading banner ad.");
  if (!SmallBanner) return;
  SmallBanner->load(r);
  // Loading is kept apart from showing: the view stays hidden until ShowSmallBanner() is called.
  SmallBanner->hide();
}

void AdsManager::LoadBigBanner() {
  if (!MediumBanner) CreateBigBannerView();
  if (!MediumBanner) return;
  MediumBanner->load(request());
  MediumBanner->hide();
}

void AdsManager::ShowSmallBanner(AdPosition position) {
  if (!remote_switches().Banner) return;
  // With no view, this call only creates and loads a hidden one; the banner appears on a later
  // call. That is the usual case after DestroyAd().
  if (!SmallBanner) {
    LoadAd();
    return;
  }
  CurrentPositionForBanner() = position;
  SmallBanner->show();
  // The position is set on every show because a view is always created at the top, whatever
  // position was last asked for.
  SmallBanner->set_position(CurrentPositionForBanner());
  if (small_listened_ != small_view_serial_) ListenToAdEvents_SmallBanner();
}

void AdsManager::ShowMediumBanner(AdPosition position) {
  // Works like ShowSmallBanner() with its own remote switch and serials, but leaves
  // CurrentPositionForBanner alone, since that value belongs to the small banner.
  if (!remote_switches().MediumBanner) return;
  if (!MediumBanner) {
    LoadBigBanner();
    return;
  }
  MediumBanner->show();
  MediumBanner->set_position(position);
  if (medium_listened_ != medium_view_serial_) ListenToAdEvents_Medium();
}

void AdsManager::HideSmallBannerEvent() {
  if (SmallBanner) SmallBanner->hide();
}

void AdsManager::HideMediumBanner() {
  if (MediumBanner) MediumBanner->hide();
}

void AdsManager::DestroyAd() {
  if (!SmallBanner) return;
  engine().log().info("Destroying banner ad.");
  SmallBanner->destroy();
  // Emptying the field after destroy() is what tells LoadAd() and ShowSmallBanner() to build a new
  // view; otherwise they would go on using a destroyed one.
  SmallBanner.reset();
}

void AdsManager::ChangeBannerAdPOsition(AdPosition position) {
  if (SmallBanner) SmallBanner->set_position(position);
  // Stored even when there is no view. The next ShowSmallBanner() replaces it with its own
  // argument.
  CurrentPositionForBanner() = position;
}

Sequence AdsManager::DestroyAndCallAgain() {
  // Each round waits, destroys the small banner and starts its successor, so the banner is
  // destroyed every 15 seconds. A round that finds no banner does nothing but go on. The loop does
  // not create a new view; that is left to LoadAd() or ShowSmallBanner().
  co_await wait_seconds(kDestroyLoopSeconds);
  DestroyAd();
  start_sequence(DestroyAndCallAgain());
}

void AdsManager::StartBannerChanging() {
  start_sequence(DestroyAndCallAgain());
}

void AdsManager::DestroyandAgainshow() {
  start_sequence(DestroyAndCallAgain());
}

void AdsManager::listen_to_banner(BannerView& view,
                                  std::unique_ptr<BannerView> AdsManager::*field) {
  // One routine serves both banners. `field` is a pointer to member, so the loaded handler reads
  // whichever view the field holds when the event arrives and stops if the component or the view
  // is gone, instead of keeping a reference to `view`.
  Log& log = engine().log();
  const Ref<AdsManager> self(this);
  view.loaded.subscribe([&log, self, field] {
    AdsManager* m = self.get();
    if (m == nullptr || !(m->*field)) return;
    log.info("Banner view loaded an ad with response : " + (m->*field)->response_info());
  });
  view.failed_to_load.subscribe([&log](const AdError& e) {
    log.error("Banner view failed to load an ad with error : " + e.str());
  });
  view.events.paid.subscribe([&log](const AdValue& v) { log.info(paid_text("Banner view", v)); });
  view.events.impression_recorded.subscribe([&log] {
    record_impression("BannerRecieved");
    log.info("Banner view recorded an impression.");
  });
  view.events.clicked.subscribe([&log] { log.info("Banner view was clicked."); });
  view.events.full_screen_opened.subscribe(
      [&log] { log.info("Banner view full screen content opened."); });
  view.events.full_screen_closed.subscribe(
      [&log] { log.info("Banner view full screen content closed."); });
}

void AdsManager::ListenToAdEvents_SmallBanner() {
  if (!SmallBanner) return;
  listen_to_banner(*SmallBanner, &AdsManager::SmallBanner);
  // Recorded only after subscribing, so that the next show of the same view does not add a second
  // set of handlers and log every event twice.
  small_listened_ = small_view_serial_;
}

void AdsManager::ListenToAdEvents_Medium() {
  if (!MediumBanner) return;
  listen_to_banner(*MediumBanner, &AdsManager::MediumBanner);
  medium_listened_ = medium_view_serial_;
}

// --- Request chains ---

const FailoverChain<AdsManager, InterstitialAd>& AdsManager::interstitials() {
  using A = AdsManager;
  // Built once, on first use, and shared by all instances: it holds pointers to members, and the
  // instance is passed in with each call. The load function takes its unit from AD_ID at request
  // time, so the choice made in start() applies. Without an SDK it returns and `done` is not
  // called.
  static const FailoverChain<A, InterstitialAd> chain{
      {&A::interstitial1, &A::interstitial2, &A::interstitial3},
      [](A& m, int slot, LoadCallback<InterstitialAd> done) {
        if (AdSdk* s = m.sdk())
          s->load_interstitial(chain_unit(m.AD_ID.AD_INTERTITIAL_AD_ID, slot), m.request(),
                               std::move(done));
      },
      {"interstitial ad failed to load an ad with error : ",
       "Interstitial ad loaded with response : ",
       {"Second Request Called", "Third Request Called", "interstitial cant Request Ad"}}};
  return chain;
}

const FailoverChain<AdsManager, RewardedAd>& AdsManager::rewardeds() {
  using A = AdsManager;
  // Same layout as the interstitial chain, over the rewarded slots and units. Only the failure and
  // success texts are given; there are no texts for the later requests.
  static const FailoverChain<A, RewardedAd> chain{
      {&A::rewardBasedVideo1, &A::rewardBasedVideo2, &A::rewardBasedVideo3},
      [](A& m, int slot, LoadCallback<RewardedAd> done) {
        if (AdSdk* s = m.sdk())
          s->load_rewarded(chain_unit(m.AD_ID.AD_REWARDED_AD_ID, slot), m.request(),
                           std::move(done));
      },
      {"Rewarded ad failed to load an ad with error : ", "Rewarded ad loaded with response : "}};
  return chain;
}

const FailoverChain<AdsManager, RewardedInterstitialAd>& AdsManager::rewarded_interstitials() {
  using A = AdsManager;
  // Same layout again for rewarded interstitials. The order of the slot members fixes the slot
  // numbers 1 to 3 that the request and show methods use.
  static const FailoverChain<A, RewardedInterstitialAd> chain{
      {&A::rewardedInterstitialAd1, &A::rewardedInterstitialAd2, &A::rewardedInterstitialAd3},
      [](A& m, int slot, LoadCallback<RewardedInterstitialAd> done) {
        if (AdSdk* s = m.sdk())
          s->load_rewarded_interstitial(chain_unit(m.AD_ID.AD_REWARDED_INTERSTITIAL, slot),
                                        m.request(), std::move(done));
      },
      {"rewarded interstitial ad failed to load an ad with error : ",
       "Rewarded interstitial ad loaded with response : "}};
  return chain;
}

void AdsManager::RequestInterstitial() {
  interstitials().request(*this, 1);
}
void AdsManager::RequestInterstitial2() {
  interstitials().request(*this, 2);
}
void AdsManager::RequestInterstitial3() {
  interstitials().request(*this, 3);
}
void AdsManager::RequestRewarded() {
  rewardeds().request(*this, 1);
}
void AdsManager::RequestRewarded2() {
  rewardeds().request(*this, 2);
}
void AdsManager::RequestRewarded3() {
  rewardeds().request(*this, 3);
}
void AdsManager::RewardedAdRequest() {
  // Despite the similar name, this and its two companions request rewarded interstitials; plain
  // rewarded ads go through RequestRewarded() and its companions.
  rewarded_interstitials().request(*this, 1);
}
void AdsManager::RewardedAdRequest2() {
  rewarded_interstitials().request(*this, 2);
}
void AdsManager::RewardedAdRequest3() {
  rewarded_interstitials().request(*this, 3);
}

void AdsManager::RequestAllRewardedVid() {
  // Asks for all three slots at once instead of starting at slot 1, and does not clear the chain
  // first as LoadRewardedAd() does.
  RequestRewarded();
  RequestRewarded2();
  RequestRewarded3();
}

// --- Reloads ---

void AdsManager::LoadInterstitialAd() {
  // Clearing comes first so that the new round begins at slot 1 without the ads of the previous
  // one. The reload handlers come through here after a shown ad has ended.
  interstitials().clear(*this);
  engine().log().info("Loading the interstitial ad.");
  RequestInterstitial();
}

void AdsManager::LoadRewardedAd() {
  rewardeds().clear(*this);
  RequestRewarded();
  engine().log().info("Loading the rewarded ad.");
}

void AdsManager::LoadRewardedInterstitialAd() {
  rewarded_interstitials().clear(*this);
  engine().log().info("Loading the rewarded interstitial ad.");
  RewardedAdRequest();
}

// --- Shows ---

void AdsManager::ShowInterstitialAd() {
  if (!remote_switches().Interstitial) return;
  static constexpr std::string_view kShowing[] = {
      "Showing interstitial ad.", "Showing interstitial ad2", "Showing interstitial ad3"};
  // first_ready() gives 0 when no slot can be shown, otherwise 1 to 3, hence the `slot - 1` for
  // the text: slot 2 logs "Showing interstitial ad2".
  if (const int slot = interstitials().first_ready(*this); slot != 0) {
    // A shared pointer of its own keeps the ad alive through the show and the two registrations,
    // even if the slot is emptied meanwhile.
    const std::shared_ptr<InterstitialAd> ad = interstitials().slot(*this, slot);
    engine().log().info(std::string(kShowing[slot - 1]));
    ad->show();
    RegisterReloadHandler(ad);
    RegisterEventHandlers(ad);
    return;
  }
  engine().log().error("Interstitial ad is not ready yet.");
  // The reload serves a later call; for this one the backup network is tried, provided a
  // BackupAdManager sits on the same object.
  LoadInterstitialAd();
  if (BackupAdManager* backup = object().get<BackupAdManager>()) backup->ShowInterstitialAd();
}

void AdsManager::ShowRewardedAd() {
  if (!remote_switches().Rewarded) return;
  if (const int slot = rewardeds().first_ready(*this); slot != 0) {
    // The callback remembers the slot number, not the ad, and looks the ad up again when the
    // reward arrives, because the slot may be empty by then. The payout comes before that lookup
    // and does not depend on it.
    rewardeds().slot(*this, slot)->show([self = Ref<AdsManager>(this), slot](const Reward& reward) {
      AdsManager* m = self.get();
      if (m == nullptr) return;
      m->AdrewardHandling();
      if (const std::shared_ptr<RewardedAd> held = rewardeds().slot(*m, slot)) {
        m->RegisterReloadHandler(held);
        m->RegisterEventHandlers(held);
      }
      m->engine().log().info("Rewarded ad rewarded the user. Type: " + reward.type +
                             ", amount: " + reward_amount_text(reward.amount) + ".");
    });
    return;
  }
  // Nothing was ready: a new round is started and the backup network is asked instead. Its
  // completed show also ends in AdrewardHandling(), so the reward named in rewardName is paid on
  // either path.
  LoadRewardedAd();
  if (BackupAdManager* backup = object().get<BackupAdManager>()) backup->ShowRewardedAd();
}

void AdsManager::ShowRewardedInterstitialAd(std::string OperationName) {
  // Stored before the switch is tested and before any ad is chosen, because AdrewardHandling()
  // reads it later from whichever path shows an ad. With "Coins" and no rewarded interstitial
  // ready, a rewarded ad shown in its place still pays the 1000 coins.
  rewardName = std::move(OperationName);
  if (!remote_switches().Rewarded_Interstitial) return;
  if (const int slot = rewarded_interstitials().first_ready(*this); slot != 0) {
    rewarded_interstitials()
        .slot(*this, slot)
        ->show([self = Ref<AdsManager>(this), slot](const Reward& reward) {
          AdsManager* m = self.get();
          if (m == nullptr) return;
          // The handlers are attached before the payout, and only if the slot still holds an ad.
          // The one call covers both reload and logging for this kind.
          if (const std::shared_ptr<RewardedInterstitialAd> held =
                  rewarded_interstitials().slot(*m, slot))
            m->RegisterReloadHandler(held);
          m->AdrewardHandling();
          m->engine().log().info(
              "Rewarded interstitial ad rewarded the user. Type: " + reward.type +
              ", amount: " + reward_amount_text(reward.amount) + ".");
        });
    return;
  }
  // Not reloaded here: the request falls through to the rewarded path.
  ShowRewardedAd();
}

// --- Handlers of shown ads ---

void AdsManager::RegisterReloadHandler(const std::shared_ptr<InterstitialAd>& ad) {
  const Ref<AdsManager> self(this);
  attach_reload(*ad, "Interstitial Ad full screen content closed.",
                "Interstitial ad failed to open full screen content with error : ", [self] {
                  if (AdsManager* m = self.get()) m->LoadInterstitialAd();
                });
}

void AdsManager::RegisterReloadHandler(const std::shared_ptr<RewardedAd>& ad) {
  const Ref<AdsManager> self(this);
  attach_reload(*ad, "Rewarded Ad full screen content closed.",
                "Rewarded ad failed to open full screen content with error : ", [self] {
                  if (AdsManager* m = self.get()) m->LoadRewardedAd();
                });
}

void AdsManager::RegisterReloadHandler(const std::shared_ptr<RewardedInterstitialAd>& ad) {
  const Ref<AdsManager> self(this);
  // The handler is stored inside the ad, so a shared pointer here would make the ad own itself and
  // never be freed. The weak pointer lets it destroy the ad only while it still exists.
  const std::weak_ptr<RewardedInterstitialAd> weak = ad;
  attach_reload(
      *ad, "Rewarded interstitial ad full screen content closed.",
      "Rewarded interstitial ad failed to open full screen content with error : ", [self, weak] {
        // The shown ad is destroyed before the reload, which clears the slots and may drop the
        // last reference to it.
        if (const auto shown = weak.lock()) shown->destroy();
        if (AdsManager* m = self.get()) m->LoadRewardedInterstitialAd();
      });
  // This kind has no RegisterEventHandlers overload, so its logging is attached here. Its
  // impressions count under the same analytics operation as those of rewarded ads.
  attach_logging(*ad, "Rewarded interstitial ad", "RewardedVideoRecieved");
}

void AdsManager::RegisterEventHandlers(const std::shared_ptr<InterstitialAd>& ad) {
  attach_logging(*ad, "Interstitial ad", "InterstitialRecieved");
}

void AdsManager::RegisterEventHandlers(const std::shared_ptr<RewardedAd>& ad) {
  attach_logging(*ad, "Rewarded ad", "RewardedVideoRecieved");
}

// --- Rewards ---

void AdsManager::AdrewardHandling() {
  // An empty name means that no reward was asked for, so nothing is paid. The name is read but not
  // cleared, and it stays until something sets it again.
  if (rewardName.empty()) return;
  if (rewardName == "Coins") {
    add_coins(engine().settings(), 1000);
    return;
  }
  // "DoubleCoins", "RevivePlayer" and "check_points" are known kinds that pay nothing.
}

AdsManager* find_ads_manager() {
  // The lookup goes by tag and may give null, so callers such as BackupAdManager test the result.
  return engine().find_component_with_tag<AdsManager>(tags::kAdsManager);
}

}  // namespace gb
